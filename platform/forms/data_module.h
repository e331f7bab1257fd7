// A non-visual container of components, built from its stored layout.
#pragma once
#include "platform/classes/component.h"

namespace orv {

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
    ~TDataModule() override;

    void SetProperty(const std::string& name, const PropertyValue& value) override;
    void SetEvent(const std::string& name, TNotifyEvent handler) override;

    // Builds the module from the layout stored under its class name, then runs
    // its creation handler.
    void Build();

private:
    TNotifyEvent onCreate_;
};

}  // namespace orv
