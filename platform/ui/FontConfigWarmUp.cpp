/*
 * Runs FcInit on its own thread; the destructor waits for it to end.
 */
#include "platform/ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace ui::detail {

FontConfigWarmUp::FontConfigWarmUp() : reader_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() { reader_.join(); }

}  // namespace ui::detail
