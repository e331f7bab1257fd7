/*
 * Keeps a tree of named components, in which each owns its children, along with their handlers,
 * field bindings and a global list of roots. Handlers and fields are registered by name and
 * searched from the newest back, so a later registration overrides an earlier one. References are
 * resolved from the global roots down to a direct child.
 */
#include "component.h"

#include <algorithm>

#include "platform/classes/text.h"
#include "platform/os/error.h"

namespace orv {

TComponent::~TComponent() { DestroyComponents(); }

// Removes children one by one from the back, so the last inserted is destroyed first.
void TComponent::DestroyComponents() noexcept {
    while (!components_.empty()) components_.pop_back();
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    components_.push_back(std::move(component));
    // The reference stays valid as the vector grows, because the component itself lives on the
    // heap.
    return *components_.back();
}

// Looks at direct children only, and the first match wins.
TComponent* TComponent::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (sameText(c->Name(), name)) return c.get();
    return nullptr;
}

// Reached when no derived class has handled the name, so an unknown property is an error and not
// ignored.
void TComponent::SetProperty(const std::string& name, const PropertyValue&) {
    throw Error({ClassName(), " has no property ", name});
}

void TComponent::SetEvent(const std::string& name, TNotifyEvent) {
    throw Error({ClassName(), " has no event ", name});
}

void TComponent::RegisterHandler(const std::string& name, TNotifyEvent handler) {
    handlers_.emplace_back(name, std::move(handler));
}

const TNotifyEvent& TComponent::FindHandler(const std::string& name) const {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        if (it->first == name) return it->second;
    throw Error({ClassName(), " has no handler ", name});
}

void TComponent::BindField(TComponent& component) {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        // Compared exactly, unlike the sameText lookup in FindComponent.
        if (it->first != component.Name()) continue;
        it->second(&component);
        // Recorded only after the setter returns, so a setter that throws leaves the field
        // unbound. A component without a matching field is no error.
        boundFields_.push_back(it->first);
        return;
    }
}

std::vector<std::string> TComponent::UnboundFields() const {
    std::vector<std::string> unbound;
    for (const auto& field : fields_) {
        const bool bound = std::find(boundFields_.begin(), boundFields_.end(), field.first) != boundFields_.end();
        // A field name may be registered more than once but is reported once.
        const bool listed = std::find(unbound.begin(), unbound.end(), field.first) != unbound.end();
        if (!bound && !listed) unbound.push_back(field.first);
    }
    return unbound;
}

void TComponent::throwFieldMismatch(const std::string& name) {
    throw Error({"component ", name, " is not of the kind its field expects"});
}

namespace {
// The list holds plain pointers and owns nothing, so a root must be unregistered before it is
// destroyed.
std::vector<TComponent*>& globalComponents() {
    static std::vector<TComponent*> roots;
    return roots;
}

TComponent* findGlobalComponent(const std::string& name) noexcept {
    for (TComponent* root : globalComponents())
        if (sameText(root->Name(), name)) return root;
    return nullptr;
}
}  // namespace

void RegisterGlobalComponent(TComponent& root) { globalComponents().push_back(&root); }

void UnregisterGlobalComponent(TComponent& root) noexcept {
    auto& roots = globalComponents();
    // Drops every entry for this root, and does nothing if it was not registered.
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
}

TComponent* ResolveComponentReference(const std::string& reference) noexcept {
    const size_t dot = reference.find('.');
    // "Main.Grid" finds root Main, then its child Grid. With no dot, dot is npos and substr takes
    // the whole reference, so the root itself is returned.
    TComponent* root = findGlobalComponent(reference.substr(0, dot));
    if (!root || dot == std::string::npos) return root;
    // Only the first dot splits: "Main.Grid.Row" looks for a child named "Grid.Row".
    return root->FindComponent(reference.substr(dot + 1));
}

}  // namespace orv
