#pragma once

class DesktopHost;

// Makes the desktop host of the publisher services, installs it behind the host bridge,
// puts its overlay on the persistent root and registers the map type "AdmobManager".
// Called once when the game is composed.
DesktopHost& InstallDesktopPublisher();

// The installed desktop host (nullptr before InstallDesktopPublisher or after a reset).
DesktopHost* InstalledDesktopHost();
