#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

// 16-bit PCM mono WAV bytes; samples are clamped to [-1, 1].
std::string EncodeWav(const std::vector<float>& samples, int rate = kSampleRate);

// Root-mean-square level of the samples in dB relative to full scale.
double RmsDb(const std::vector<float>& samples);

}  // namespace assetgen
