// The games of a scene handover: while the play controller replaces one game
// by another whose scene objects are to stay, it keeps the outgoing game
// (source) and the incoming game (target) here. Both are null at all other
// times.
#pragma once

class CBaseGame;

inline CBaseGame* HandoverSourceGame = nullptr;
inline CBaseGame* HandoverTargetGame = nullptr;
