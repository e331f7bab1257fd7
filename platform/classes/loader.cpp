/*
 * Walks a parsed layout depth first and turns it into components under the given root. The root
 * owns them all however deeply they are nested; nesting only decides the parent each one is given.
 * Handlers and fields are looked up on the root, so they must be registered before loading.
 */
#include "loader.h"

#include "platform/classes/component_classes.h"
#include "platform/os/error.h"

namespace orv {

namespace {

bool isEventName(const std::string& name) { return name.size() > 2 && name.compare(0, 2, "On") == 0; }

void applyProperties(TComponent& root, TComponent& target, const LayoutNode& node) {
    for (const auto& p : node.properties) {
        // Both tests are needed: `OnTop = True` holds a Boolean and so goes to SetProperty despite
        // its prefix.
        if (isEventName(p.name) && p.value.kind == PropertyValue::Kind::Identifier)
            target.SetEvent(p.name, root.FindHandler(p.value.text));
        else
            target.SetProperty(p.name, p.value);
    }
}

void createChildren(TComponent& root, TComponent& enclosing, const LayoutNode& node,
                    std::vector<TComponent*>& created) {
    for (const auto& child : node.children) {
        // Since the root owns every component, a name must be unique in the whole layout, not just
        // among siblings.
        if (root.FindComponent(child.name)) throw Error({"layout names ", child.name, " twice"});
        TComponent& c = root.InsertComponent(CreateComponentOfClass(child.className, &root));
        c.SetName(child.name);
        c.SetParentComponent(&enclosing);
        // Components further down the layout don't exist yet; work that needs them belongs in
        // Loaded.
        applyProperties(root, c, child);
        root.BindField(c);
        // Recorded before descending, so a component's Loaded runs before those of its children.
        created.push_back(&c);
        createChildren(root, c, child, created);
    }
}

}  // namespace

void LoadFromLayout(TComponent& root, const LayoutNode& layout) {
    if (layout.className != root.ClassName())
        throw Error({"layout of ", layout.className, " given to ", root.ClassName()});
    root.SetName(layout.name);
    applyProperties(root, root, layout);
    std::vector<TComponent*> created;
    createChildren(root, root, layout, created);
    const auto unbound = root.UnboundFields();
    if (!unbound.empty()) throw Error({"layout lacks component ", unbound.front()});
    for (TComponent* c : created) c->Loaded();
    root.Loaded();
}

}  // namespace orv
