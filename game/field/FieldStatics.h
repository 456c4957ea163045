#pragma once

// Restores every static of the field (the hero, the start point of the next scene, the
// encounter state, the floor's rare enemy, the touch layer) to its state at program start.
void ResetFieldStatics();
