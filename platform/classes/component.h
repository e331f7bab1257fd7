// The component model: owned, named components built from stored layouts,
// with event handlers bound by name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/property.h"

namespace orv {

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
public:
    // The owner takes the component over with InsertComponent.
    explicit TComponent(TComponent* /*owner*/) {}
    // Destroys the owned components, last created first.
    ~TComponent() override;

    virtual const char* ClassName() const = 0;

    const std::string& Name() const noexcept { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // Takes ownership of a component created with this one as its owner.
    TComponent& InsertComponent(std::unique_ptr<TComponent> component);
    TComponent* FindComponent(const std::string& name) const;
    // Destroys the owned components now, last created first.
    void DestroyComponents() noexcept;

    // Reading a stored layout. Each throws orv::Error for a name it does not know.
    virtual void SetProperty(const std::string& name, const PropertyValue& value);
    virtual void SetEvent(const std::string& name, TNotifyEvent handler);
    // The component that encloses this one in the layout (a window for a control).
    virtual void SetParentComponent(TComponent* /*parent*/) {}
    // Runs once every component of the layout exists and has its properties.
    virtual void Loaded() {}

    // For the root of a layout (a form or a data module): the handlers and the
    // component fields that the layout binds by name.
    void RegisterHandler(const std::string& name, TNotifyEvent handler);
    const TNotifyEvent& FindHandler(const std::string& name) const;
    template <class T>
    void RegisterField(const std::string& name, T*& field) {
        fields_.emplace_back(name, [&field, name](TComponent* c) {
            field = dynamic_cast<T*>(c);
            if (!field) throwFieldMismatch(name);
        });
    }
    // Sets the field registered under the component's name, if any.
    void BindField(TComponent& component);
    // Names registered as fields that no component of that name has filled.
    std::vector<std::string> UnboundFields() const;

private:
    [[noreturn]] static void throwFieldMismatch(const std::string& name);

    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
    // Few entries each: lists, searched in order; a later entry of a name wins.
    std::vector<std::pair<std::string, TNotifyEvent>> handlers_;
    std::vector<std::pair<std::string, std::function<void(TComponent*)>>> fields_;
    std::vector<std::string> boundFields_;
};

// Forms and data modules are found by name from other layouts ("DM.SQLConnection1").
void RegisterGlobalComponent(TComponent& root);
void UnregisterGlobalComponent(TComponent& root) noexcept;
// Resolves "Root.Component" (or a root's own name) to a component, or null.
TComponent* ResolveComponentReference(const std::string& reference) noexcept;

}  // namespace orv
