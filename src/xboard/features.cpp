// The feature announcement and the option / rejected commands.
#include "xboard/handlers.h"

namespace vorn {

void announce_features(XboardState& xs) { (void)xs; }
void xboard_option(Engine& e, const char* word) { (void)e; (void)word; }
void feature_rejected(Engine& e, const char* word) { (void)e; (void)word; }

}  // namespace vorn
