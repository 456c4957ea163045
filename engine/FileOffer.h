#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Hands a file the game made (a picture, with the words that go with it) to the player. On
// the desktop both become new files, under names no one can guess, in a folder the player
// opens, and the words also go to the clipboard. In the browser the page's files are out of
// the player's reach: the system's share sheet takes the file and the words, or else the
// file is downloaded and the words go to the clipboard.
namespace FileOffer {

struct Request {
    std::filesystem::path folder;  // where the desktop makes the new files
    std::string stem;              // the start of the files' names ("Vorlane-1800000000")
    std::string extension;         // the file's, with its dot (".png")
    std::string mimeType;          // "image/png"
    std::string bytes;             // the file; empty: only the words go
    std::string text;              // the words
};

enum class Way {
    Saved,       // new files in the folder (see file and textFile)
    Shared,      // the system's share sheet took them
    Downloaded,  // the browser saved the file as `name`
    Copied,      // no file to give: the words are on the clipboard
    Cancelled,   // the player closed the share sheet: nothing was sent, and nothing failed
    Failed,      // nothing reached the player (see error)
};

struct Result {
    Way way = Way::Failed;
    std::filesystem::path file;      // Saved: the file's new path; empty when it was not saved
    std::filesystem::path textFile;  // Saved: the words' new file; empty when not saved
    std::string name;                // Downloaded: the name it was saved under
    bool textCopied = false;         // the words are on the clipboard
    std::string error;               // why the file did not go (English, for the log)
};

// `done` runs once with what happened, on the main thread: before Offer returns on the
// desktop, in a later frame in the browser (when the player has answered the share sheet).
void Offer(const Request& request, std::function<void(Result)> done);

}  // namespace FileOffer
