// Handlers shared by the xboard loop, dispatcher, move and feature code.
#pragma once
#include "xboard/xboard.h"

namespace vorn {

void announce_features(XboardState& xs);
void user_move(Engine& e, const char* text);
void clock_update(Engine& e, int colour);
int draw_claim(const Position& pos);
void xboard_option(Engine& e, const char* word);
void feature_rejected(Engine& e, const char* word);

}  // namespace vorn
