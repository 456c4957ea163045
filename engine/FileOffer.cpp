/*
 * Writes the request's bytes and words as two separate new files, copies the words to the
 * clipboard and reports through `done` before returning.
 */
#include "engine/FileOffer.h"

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Platform.h"

namespace FileOffer {

void Offer(const Request& request, std::function<void(Result)> done) {
    Result out;
    out.way = Way::Saved;
    // Without bytes the file's path stays empty and no error is set.
    if (!request.bytes.empty()) {
        std::string error;
        const auto file =
            Paths::CreateNewFile(request.folder, request.stem, request.extension, request.bytes, &error);
        if (file) {
            out.file = *file;
        } else {
            out.error = error;
        }
    }
    // A failure to save the words goes to the log; the result's `error` speaks of the bytes alone.
    std::string error;
    out.textFile = Paths::CreateNewFile(request.folder, request.stem, ".txt", request.text, &error)
                       .value_or(std::filesystem::path());
    if (out.textFile.empty()) Log::Warn("file offer: the words were not saved: {}", error);
    out.textCopied = Platform::SetClipboardText(request.text);
    done(std::move(out));
}

}  // namespace FileOffer
