#pragma once

// The publisher's start-up at the title: the privacy notice once per installation, or, on
// later starts, the promotional advert. It receives the host's report that the notice was
// closed as the object "brelmoandroidtogamecore".
class BrelmoStartup {
public:
    // Settings store key: the player has read the privacy notice.
    static constexpr const char* kFirstKey = "brelmofirst";
    static constexpr const char* kObjectName = "brelmoandroidtogamecore";

    // Listens for the host's messages (once when the layer is installed).
    static void InstallReceiver();

    // The notice when it has not been read yet; otherwise the promotional advert.
    static void BrelmoAll();
    // Shows the notice unless it was read before; true when it is shown. The key is
    // stored once the player has closed it (OnPrivacyClosed), so a notice that was never
    // read shows again at the next start.
    static bool ShowPrivacy();
    static void OnPrivacyClosed();
};
