// Enemies "Enemy/<n>" and bosses "Boss/<n>". Enemy n is family n % 12 at tier n / 12:
// the table's rows deepen with n, so deeper enemies grow, gain features and take
// darker, richer colours. Pictures are stored at four screen pixels per art pixel,
// so the battle shows them at their stored size (at most 250) without filtering.
#include <cmath>
#include <string>

#include "tools/assetgen/Creatures.h"
#include "tools/assetgen/Groups.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

constexpr int kArtScale = 4;
constexpr int kFamilies = static_cast<int>(Family::Count);

// Base hue of each family and the hue step between its tiers.
constexpr float kFamilyHue[kFamilies] = {120, 280, 30, 200, 340, 10, 50, 90, 25, 220, 300, 0};

CreatureStyle StyleFor(int family, int tier, bool boss, const std::string& name) {
    CreatureStyle st;
    st.tier = tier;
    st.boss = boss;
    st.seed = HashName(name);
    float hue = kFamilyHue[family] + tier * 47.0f + (boss ? 180.0f : 0.0f);
    float sat = 0.45f + 0.04f * (tier % 5);
    float val = 0.85f - 0.03f * tier;
    if (family == static_cast<int>(Family::Golem) || family == static_cast<int>(Family::Knight)) sat *= 0.5f;
    st.body = Hsv(hue, sat, val);
    st.belly = Hsv(hue + 30, sat * 0.45f, std::min(1.0f, val + 0.12f));
    st.accent = Hsv(hue + 150 + tier * 11, 0.75f, 0.95f);
    st.eye = Hsv(hue + 200, 0.8f, 0.9f);
    if (family == static_cast<int>(Family::Knight)) st.belly = Hex(0xe8e0d0);
    return st;
}

}  // namespace

void MakeEnemies(AssetStore& store, int first, int end) {
    for (int n = first; n < end && n < kEnemyCount; ++n) {
        const int family = n % kFamilies, tier = n / kFamilies;
        const std::string name = "Enemy/" + std::to_string(n);
        CreatureStyle st = StyleFor(family, tier, false, name);
        st.side = 40 + 2 * tier;  // 160 .. 232 on screen
        Canvas pic = DrawCreature(static_cast<Family>(family), st).Scaled(kArtScale);
        store.Picture(name, pic);
        store.AddToSheet("enemies", n, std::to_string(n), pic);
    }
}

void MakeBosses(AssetStore& store, int first, int end) {
    // Boss n: a family chosen so neighbours differ, in a crowned form with an aura.
    static constexpr int kBossFamily[10] = {11, 9, 3, 8, 7, 0, 4, 1, 2, 10};
    for (int n = first; n < end && n < kBossCount; ++n) {
        const int family = kBossFamily[n % 10], form = n / 10;
        const std::string name = "Boss/" + std::to_string(n);
        CreatureStyle st = StyleFor(family, 4 + form * 2 + (n % 10) / 4, true, name);
        st.side = 62;
        st.body = HueShift(st.body, form * 100.0f + n * 13.0f);
        Canvas body = DrawCreature(static_cast<Family>(family), st);
        Canvas art(62, 62);
        // Aura: rings in the accent colour, and for later forms a ring of runes.
        Rgba deep = Shade(HueShift(st.accent, 40), -0.6f);
        art.Circle(31, 31, 30, WithAlpha(deep, 210));
        art.Circle(31, 31, 28, WithAlpha(Shade(deep, 0.25f), 170));
        art.Circle(31, 31, 22, WithAlpha(Shade(st.accent, -0.2f), 110));
        // Rays behind the boss, more of them in later forms.
        for (int k = 0; k < 8 + form * 4; ++k) {
            float a = k * 6.2832f / (8 + form * 4);
            art.Triangle(31, 31, 31 + std::cos(a - 0.09f) * 29, 31 + std::sin(a - 0.09f) * 29,
                         31 + std::cos(a + 0.09f) * 29, 31 + std::sin(a + 0.09f) * 29,
                         WithAlpha(Shade(st.accent, 0.1f), 120));
        }
        if (form >= 1) {
            Rng rng(name);
            for (int k = 0; k < 12; ++k) {
                float a = k * 0.5236f + rng.Range(-0.1f, 0.1f);
                art.Rect(31 + static_cast<int>(std::cos(a) * 27) - 1,
                         31 + static_cast<int>(std::sin(a) * 27) - 1, 2, 2, Shade(st.accent, 0.5f));
            }
        }
        if (form >= 2) art.Ellipse(31, 58, 26, 3, Rgba{20, 10, 30, 140});
        if (form >= 2 && family != 1 && family != 11) {
            // The last forms spread great wings behind them.
            Canvas wings(62, 62);
            Rgba w = Shade(st.body, -0.45f), m = Shade(st.accent, -0.35f);
            for (int side = -1; side <= 1; side += 2) {
                wings.Triangle(31, 26, 31 + side * 30.f, 6, 31 + side * 27.f, 40, w);
                wings.Triangle(31, 30, 31 + side * 25.f, 12, 31 + side * 19.f, 42, m);
                for (int k = 0; k < 3; ++k) wings.Line(31, 28, 31 + side * (28 - k * 4), 8 + k * 11, w);
            }
            wings.Outline(Rgba{30, 18, 38, 255});
            art.Blit(wings, 0, 0);
        }
        art.Blit(body, 0, 0);
        Canvas pic = art.Scaled(kArtScale);
        store.Picture(name, pic);
        store.AddToSheet("bosses", n, std::to_string(n), pic);
    }
}

}  // namespace assetgen
