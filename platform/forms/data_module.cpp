/*
 * Builds a container of components that has no window: Build loads the layout, registers the
 * module and only then runs OnCreate, so the handler works on a loaded, registered module. The
 * destructor withdraws the registration.
 */
#include "data_module.h"

#include "platform/forms/resource_layout.h"

namespace orv {

TDataModule::~TDataModule() { UnregisterGlobalComponent(*this); }

void TDataModule::SetProperty(const std::string& name, const PropertyValue& value) {
    // Where the designer placed the module; it has no window.
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height") value.asInt(name);
    else TComponent::SetProperty(name, value);
}

void TDataModule::SetEvent(const std::string& name, TNotifyEvent handler) {
    if (name == "OnCreate") onCreate_ = std::move(handler);
    else TComponent::SetEvent(name, std::move(handler));
}

void TDataModule::Build() {
    // A missing layout throws here, before anything is registered.
    LoadFromLayoutResource(*this);
    RegisterGlobalComponent(*this);
    if (onCreate_) onCreate_(this);
}

}  // namespace orv
