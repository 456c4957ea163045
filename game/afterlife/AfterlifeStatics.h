#pragma once

// Restores every static of the afterlife layer (the heaven's fetch state and opponents,
// the ranking cache, the chosen backend), so that each test starts from a clean run.
void ResetAfterlifeStatics();
