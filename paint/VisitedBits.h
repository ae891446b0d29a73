#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "paint/PixelRuns.h"

namespace paint {

// One bit per canvas pixel for the pixels a region fill has taken. It is an eighth of a byte per pixel, so
// the visited tests of a fill stay in the cache; the lock marks are written from it in one pass at the end.
class VisitedBits {
  public:
    void Reset(std::size_t count) {
        count_ = count;
        words_.assign((count + 63) / 64, 0);
    }

    bool Test(int i) const { return ((words_[Word(i)] >> (i & 63)) & 1u) != 0; }

    // Bit k set when index i + k is set, for k = 0..3.
    int FourAt(int i) const {
        const std::size_t w = Word(i);
        const int offset = i & 63;
        std::uint64_t bits = words_[w] >> offset;
        if (offset > 60 && w + 1 < words_.size()) {
            bits |= words_[w + 1] << (64 - offset);
        }
        return static_cast<int>(bits & 0xF);
    }

    // The first set index in [first, end), or end.
    int FirstSetFrom(int first, int end) const {
        if (first >= end) {
            return end;
        }
        std::size_t w = Word(first);
        std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (first & 63));
        for (;;) {
            if (bits != 0) {
                const auto i = static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
                return i < end ? i : end;
            }
            ++w;
            if (w * 64 >= static_cast<std::size_t>(end)) {
                return end;
            }
            bits = words_[w];
        }
    }

    void SetRange(int first, int end) {
        while (first < end) {
            const std::size_t w = Word(first);
            const int offset = first & 63;
            const int take = end - first < 64 - offset ? end - first : 64 - offset;
            const std::uint64_t run =
                take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1) << offset;
            words_[w] |= run;
            first += take;
        }
    }

    // Writes the 4-byte mark group of every pixel: {1, 0, 0, 0} where the bit is set, zeros elsewhere.
    void WriteMarks(std::uint8_t* marks) const {
        static constexpr std::uint8_t kMark[4] = {1, 0, 0, 0};
        std::uint32_t mark;
        std::memcpy(&mark, kMark, 4);
        for (std::size_t w = 0; w < words_.size(); ++w) {
            const std::size_t first = w * 64;
            const int count = static_cast<int>(count_ - first < 64 ? count_ - first : 64);
            std::uint8_t* group = marks + first * 4;
            const std::uint64_t bits = words_[w];
            if (bits == 0) {
                std::memset(group, 0, static_cast<std::size_t>(count) * 4);
            } else if (bits == ~std::uint64_t{0}) {
                FillPixels(group, count, mark);
            } else {
                for (int i = 0; i < count; ++i) {
                    const std::uint32_t v = ((bits >> i) & 1u) != 0 ? mark : 0u;
                    std::memcpy(group + i * 4, &v, 4);
                }
            }
        }
    }

  private:
    static std::size_t Word(int i) { return static_cast<std::size_t>(i) >> 6; }

    std::vector<std::uint64_t> words_;
    std::size_t count_ = 0;
};

}  // namespace paint
