/*
 * Stores a component's name and a non-owning pointer to its form.
 */
#include "platform/ui/Component.h"

namespace ui {

Component::Component(Form* owner, std::string_view name) : owner_(owner), name_(name) {}

Component::~Component() = default;

}  // namespace ui
