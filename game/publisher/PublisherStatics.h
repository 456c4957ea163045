#pragma once

// Restores every static of the publisher layer (the ad bridge, the host and its message
// receivers), so that each test starts from a clean run.
void ResetPublisherStatics();
