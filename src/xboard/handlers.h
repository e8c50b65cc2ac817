// Handlers shared by the xboard loop, dispatcher, move and feature code.
#pragma once
#include "xboard/xboard.h"

namespace vorn {

constexpr int FEATURE_DEBUG = 16;  // index of "debug" in the feature table

void announce_features(XboardState& xs);
void user_move(Engine& e, const char* text);
void clock_update(Engine& e, int colour);
// 0 = no draw, 1 = fifty-move rule, 2 = third repetition (a checkmate beats any claim).
int draw_claim(Position& pos);
void xboard_option(Engine& e, const char* word);
void feature_rejected(Engine& e, const char* word);

// The board or the side to move of `game` changed under a pending search: a ponder
// search loses its meaning, a think search must not play its result.
void game_changed(XboardState& xs);

// Ends the session: a running search stops without playing, the loop returns.
void xboard_quit(Engine& e);
// Answers every queued "ping", oldest first.
void answer_pings(XboardState& xs);

}  // namespace vorn
