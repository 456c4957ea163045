#pragma once

#include "game/field/NPC.h"

// Douga: video.
// The heaven character who offers this life's reward video. Once it was watched she says
// her blessing was given (normalTalkList); while no video is ready she says so.
class DougaNPC : public NPC {
public:
    using NPC::NPC;
    static constexpr const char* kNoVideoTalk[2] = {"现在没有可以观看的视频。", "请过一会儿再来找我吧。"};
    void HitedHero() override;
};
