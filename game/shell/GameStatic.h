#pragma once

#include "engine/RunStatic.h"

// Every mutable static of the game is a GameStatic: it registers itself where it is
// defined, under the name the game gives it ("CommonCanvas::isNotField"), and
// ResetAllGameStatics() (app/Composition.h) puts it back to its starting value with the
// engine's own statics. A new static is one line, nothing else:
//
//     class Hero { public: static inline GameStatic<Hero*> s_hero{"Hero::s_hero"}; };
//     static inline GameStatic<int> s_nokoriPoint{"StatusPanel::s_nokoriPoint", 0};
template <typename T>
using GameStatic = RunStatic<T, RunStatics::Owner::Program>;
using GameStatics = RunStatics;
