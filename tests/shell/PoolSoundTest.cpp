/*
 * Covers the object pool and the sound manager on a booted game. A pool hands out inactive objects
 * before it makes new ones, and switching an object off is how it is given back. Trimming and
 * sound length depend on game time, so the tests advance frames between steps. Sound results are
 * read from the null audio device and from the effect number held by each channel.
 */
#include "ShellFixture.h"
#include "game/shell/Pool.h"

namespace {
// Callers here pass interval 0, which keeps trimming off until SetInterval gives another value.
// The template is switched off, so an active object handed out shows that GetInstance activates
// it.
Pool* MakePool(int maxCount, int interval) {
    auto* templ = Engine::Spawn<GameObject>("damageNumber");
    templ->SetActive(false);
    auto* pool = Engine::Spawn<Pool>(templ);
    pool->maxCount = maxCount;
    pool->SetInterval(interval);
    return pool;
}
}  // namespace

TEST_F(ShellTest, PoolHandsOutFreeObjectsAndNoneWhenFull) {
    Boot();
    Pool* pool = MakePool(3, 0);
    GameObject* a = pool->GetInstance();
    GameObject* b = pool->GetInstance();
    GameObject* c = pool->GetInstance();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->Parent(), pool);
    // All three objects are active and maxCount is 3, so the caller gets null and has to check for
    // it.
    EXPECT_EQ(pool->GetInstance(), nullptr);
    b->SetActive(false);  // given back
    EXPECT_EQ(pool->GetInstance(), b);
    // A destroyed object leaves the list and makes room.
    GameObject::Destroy(c);
    GameObject* d = pool->GetInstance(&Engine::Get().SceneRoot());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, c);
    // The list now holds a, b and d; had the destroyed c kept its place, the limit of 3 would have
    // refused d.
    EXPECT_EQ(pool->pooledObjectList.size(), 3u);
}

TEST_F(ShellTest, PoolTrimsFreeObjectsAbovePrepareCountEveryInterval) {
    Boot();
    Pool* pool = MakePool(100, 0);
    pool->prepareCount = 5;
    std::vector<GameObject*> made;
    for (int i = 0; i < 12; ++i) made.push_back(pool->GetInstance());
    for (int i = 2; i < 12; ++i) made[static_cast<std::size_t>(i)]->SetActive(false);  // 10 free, 2 in use
    pool->SetInterval(1);  // starts trimming: once now
    auto freeCount = [&] {
        int n = 0;
        for (const auto& r : pool->pooledObjectList) n += r && !r->ActiveSelf();
        return n;
    };
    // prepareCount bounds the whole list, not just the free part: of 12 objects 7 free ones go,
    // which leaves 2 in use and 3 free.
    EXPECT_EQ(pool->pooledObjectList.size(), 5u);
    EXPECT_EQ(freeCount(), 3);
    EXPECT_TRUE(made[0]->ActiveSelf() && made[1]->ActiveSelf());

    // More free objects: trimmed again after one interval, not before.
    for (int i = 0; i < 4; ++i) pool->GetInstance();
    for (const auto& r : pool->pooledObjectList) r->SetActive(false);
    // The four calls above reused the 3 free objects and made one more, so 5 became 6.
    EXPECT_EQ(pool->pooledObjectList.size(), 6u);
    // Fifteen frames are about half of the one-second interval; the 16 that follow carry the clock
    // past its end.
    game->Frames(15);
    EXPECT_EQ(pool->pooledObjectList.size(), 6u);
    game->Frames(16);
    EXPECT_EQ(pool->pooledObjectList.size(), 5u);
    // Disabled, the pool does not trim.
    pool->GetInstance();
    pool->GetInstance();
    for (const auto& r : pool->pooledObjectList) r->SetActive(false);
    pool->SetActive(false);
    game->Frames(40);
    pool->SetActive(true);  // enabling trims at once
    EXPECT_EQ(pool->pooledObjectList.size(), 5u);
}

TEST_F(ShellTest, GetObjectPoolFindsOrMakesThePoolOfATemplate) {
    Boot();
    auto* templ = Engine::Spawn<GameObject>("effect");
    Pool* p = Pool::GetObjectPool(templ);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Parent()->Name(), "ObjectPool");
    EXPECT_EQ(Pool::GetObjectPool(templ), p);
}

TEST_F(ShellTest, MusicGoesOnWhenTheSameNumberIsAskedAgain) {
    Boot();
    SoundManager& s = *SoundManager::Instance();
    s.PlayBGM(3);
    // Booting may already have started music, so later checks compare against this count instead
    // of a fixed number.
    const int starts = Audio().musicStarts;
    s.PlayBGM(3);
    EXPECT_EQ(Audio().musicStarts, starts);
    // These are the nearest invalid numbers on either side; both must leave track 3 playing
    // without a restart.
    for (int bad : {-1, SoundManager::kMusicCount}) {
        s.PlayBGM(bad);
        EXPECT_EQ(s.MusicNumber(), 3);
        EXPECT_EQ(Audio().musicStarts, starts);
    }
    s.PlayBGM(9);
    EXPECT_EQ(Audio().musicStarts, starts + 1);
    s.StopBGM();
    EXPECT_EQ(s.MusicNumber(), -1);
    EXPECT_FALSE(Audio().MusicPlaying());
}

TEST_F(ShellTest, SevenEffectsAtOnceLeaveTheSeventhDropped) {
    Boot();
    LetSoundsEnd();
    SoundManager& s = *SoundManager::Instance();
    // The first six fill the six channels, and a repeated number takes a channel of its own.
    // Effect 17 then finds none free and is dropped, without cutting off a sound that is playing.
    for (int n : {9, 10, 11, 9, 10, 11, 17}) s.PlaySE(n);
    EXPECT_EQ(ChannelsPlaying(17), 0);
    EXPECT_EQ(ChannelsPlaying(9) + ChannelsPlaying(10) + ChannelsPlaying(11), 6);
    // Out-of-range numbers only have to be harmless here: had they taken a channel, the check
    // after the wait would not notice.
    s.PlaySE(-1);
    s.PlaySE(SoundManager::kEffectCount);
    game->Frames(31);  // the one-second clips end: channels are free again
    s.PlaySE(17);
    EXPECT_EQ(ChannelsPlaying(17), 1);
    s.StopSE();
    EXPECT_EQ(ChannelsPlaying(17), 0);
}

TEST_F(ShellTest, SavedMusicOffStartsMutedWithEffectsAudible) {
    Start();
    // The setting has to be changed between Start and Boot, because the sound manager takes its
    // mute state from the save during the boot. Boot sees that the game exists and does not start
    // another.
    SaveData::Instance().bgmBoolInt = 0;
    Boot();
    SoundManager& s = *SoundManager::Instance();
    EXPECT_TRUE(s.volume.bgmMute);
    EXPECT_FALSE(s.volume.seMute);
    game->Frames(1);
    EXPECT_TRUE(Audio().MusicMuted());
    EXPECT_FALSE(Audio().EffectMuted(0));
    s.SetseMute(0);
    game->Frames(1);  // a mute change takes effect in the next frame
    EXPECT_TRUE(Audio().EffectMuted(5));
}
