// The offer of a file in the page (web/page.js, Module.vorlaneOfferFile): the system's share
// sheet where the browser can share the file, else a download with the words on the
// clipboard. The page answers through vorlane_web_offer_done once the player has answered
// the share sheet; the answer reaches the game between frames.
#include <emscripten.h>

#include <map>
#include <utility>

#include "engine/FileOffer.h"
#include "engine/MainThreadQueue.h"

namespace {

using Waiting = std::map<int, std::function<void(FileOffer::Result)>>;
Waiting g_waiting;    // stateless: the offers the page has not answered yet
int g_nextOffer = 1;  // stateless: the next offer's number

}  // namespace

// The page answers with FileOffer::Way's number, whether the words are on the clipboard, and
// the downloaded file's name or why nothing went (5: Failed).
EM_JS(void, vorlane_offer_file,
      (int id, const char* name, const char* type, const char* bytes, int size, const char* text), {
          var answer = function(way, copied, detail) {
              var p = allocateUTF8(detail || "");
              Module._vorlane_web_offer_done(id, way, copied ? 1 : 0, p);
              _free(p);
          };
          if (!Module.vorlaneOfferFile) {
              answer(5, false, "the page hands out no files");
              return;
          }
          Module.vorlaneOfferFile({
              name : UTF8ToString(name),
              type : UTF8ToString(type),
              bytes : HEAPU8.slice(bytes, bytes + size),
              text : UTF8ToString(text)
          },
                                  answer);
      });

extern "C" EMSCRIPTEN_KEEPALIVE void vorlane_web_offer_done(int id, int way, int copied, const char* detail) {
    auto it = g_waiting.find(id);
    if (it == g_waiting.end()) return;
    auto done = std::move(it->second);
    g_waiting.erase(it);
    FileOffer::Result r;
    r.way = way >= 0 && way <= static_cast<int>(FileOffer::Way::Failed) ? static_cast<FileOffer::Way>(way)
                                                                        : FileOffer::Way::Failed;
    r.textCopied = copied != 0;
    const std::string text = detail ? detail : "";
    if (r.way == FileOffer::Way::Downloaded) {
        r.name = text;
    } else if (r.way == FileOffer::Way::Failed) {
        r.error = text.empty() ? "the page gave no reason" : text;
    }
    // Called from the page's promise, outside the frame: the game hears of it between frames.
    MainThreadQueue::Instance().Post([done = std::move(done), r = std::move(r)] { done(r); });
}

namespace FileOffer {

void Offer(const Request& request, std::function<void(Result)> done) {
    const int id = g_nextOffer++;
    g_waiting[id] = std::move(done);
    const std::string name = request.stem + request.extension;
    vorlane_offer_file(id, name.c_str(), request.mimeType.c_str(), request.bytes.data(),
                       static_cast<int>(request.bytes.size()), request.text.c_str());
}

}  // namespace FileOffer
