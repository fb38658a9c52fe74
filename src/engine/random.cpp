/*
 * Keeps one xorshift-style state and draws the game's random numbers from it. Step shifts x, y, z
 * and w down one place, folds the old x into the running term t, and makes a new w from the old w
 * and t. The integer, float and masked draws each cut that new w down. GenerateRecordId runs its
 * own longer mixing over the same five words, so calling it also moves the game's sequence on.
 */
#include "engine/random.h"

#include "platform/clock.h"
#include "platform/input.h"

#include <cstdlib>

RandomForProgram g_randomForProgram{};

void ResetRandomForProgram() { g_randomForProgram = RandomForProgram{}; }

namespace {

// t accumulates across steps: it is never recomputed from scratch.
inline void MixT(uint32_t q) { g_randomForProgram.t -= q ^ (q << 11); }

inline uint32_t Mix(uint32_t p) { return p ^ (p >> 19) ^ g_randomForProgram.t ^ (g_randomForProgram.t >> 8); }

uint32_t Step()
{
    MixT(g_randomForProgram.x);
    g_randomForProgram.x = g_randomForProgram.y;
    g_randomForProgram.y = g_randomForProgram.z;
    g_randomForProgram.z = g_randomForProgram.w;
    g_randomForProgram.w = Mix(g_randomForProgram.w);
    return g_randomForProgram.w;
}

// Id arithmetic wraps like the 64-bit integers it was tuned on; done on
// unsigned values so an overflow is defined.
inline int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

bool IsValidRecordId(int64_t v) { return v >= 1 && v <= kMaxRecordId; }

// A pass nearly always lands in range within a few hundred passes; an all-zero
// state never does, so the search is bounded and then folded into range.
constexpr int kMaxRecordIdPasses = 5000;

}  // namespace

void SeedRandom(int seed)
{
    std::srand(static_cast<unsigned>(seed));
    // y and z are both multiples of x, so they are 0 whenever x is.
    g_randomForProgram.x = static_cast<uint32_t>(std::rand());
    g_randomForProgram.y = static_cast<uint32_t>(std::rand()) * g_randomForProgram.x;
    g_randomForProgram.z = static_cast<uint32_t>(std::rand()) * g_randomForProgram.x + g_randomForProgram.y;
}

int RandInt(int a, int b)
{
    if (a == b) {
        return 0;
    }
    // The subtraction is unsigned so a span wider than int still works; with a = 3 and b = 10 the
    // span is 7, and w % 7 gives 3..9.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    const uint32_t w = Step();
    return static_cast<int>(static_cast<uint32_t>(a) + w % span);
}

float RandFloat(float a, float b)
{
    const uint32_t w = Step();
    // The product is rounded to float first, and for the largest words the float of w rounds up to
    // 2^32, which is how exactly b can come out.
    const float product = (b - a) * static_cast<float>(w);
    return static_cast<float>(static_cast<double>(product) * (1.0 / 4294967296.0) + static_cast<double>(a));
}

int Rand128() { return static_cast<int>(Step() & 127u); }

int Rand256() { return static_cast<int>(Step() & 255u); }

int Rand512() { return static_cast<int>(Step() & 511u); }

int64_t GenerateRecordId()
{
    const uint32_t w0 = Step();
    DateRecord now{};
    SysGetLocalTime(&now);
    // The clock fields are multiplied as unsigned and folded to 32 bits; these parts and the
    // pointer part only give v its starting value.
    const int32_t clockPart = static_cast<int32_t>(static_cast<uint32_t>(now.second) * now.milliseconds - now.minute);
    const int32_t mousePart =
        static_cast<int32_t>((w0 & 511u) * static_cast<uint32_t>(g_mouseY) * static_cast<uint32_t>(g_mouseX));
    int64_t v = static_cast<int64_t>(clockPart) + mousePart;

    const int rounds = now.milliseconds + 1024;
    for (int pass = 0; pass < kMaxRecordIdPasses; ++pass) {
        for (int i = 0; i < rounds; ++i) {
            MixT(g_randomForProgram.x);
            const uint32_t u = Mix(g_randomForProgram.w);
            // Each round adds to v, subtracts from it, and sometimes multiplies or shifts it by
            // values taken from the state words, while all five words are re-mixed in turn; Wrap
            // keeps each overflow defined.
            v = Wrap(static_cast<uint64_t>(v) + u % 40000u);

            MixT(g_randomForProgram.y);
            const uint32_t r = Mix(u);
            g_randomForProgram.x = r;
            uint32_t k = u;

            // When the low 7 bits of r are zero, v is multiplied by up to 29999; this can push it
            // negative or far out of range, and the range test after each pass keeps searching
            // until it lands in 1..kMaxRecordId.
            if ((r & 127u) == 0) {
                MixT(g_randomForProgram.z);
                g_randomForProgram.x = Mix(r);
                v = Wrap(static_cast<uint64_t>(g_randomForProgram.x % 30000u) * static_cast<uint64_t>(v));
                g_randomForProgram.z = g_randomForProgram.w;
                g_randomForProgram.w = u;
                k = r;
            }

            MixT(g_randomForProgram.z);
            g_randomForProgram.y = Mix(g_randomForProgram.x);
            v = Wrap(static_cast<uint64_t>(v) - g_randomForProgram.y % 40000u);

            MixT(g_randomForProgram.w);
            g_randomForProgram.z = Mix(g_randomForProgram.y);
            if ((g_randomForProgram.z & 255u) <= 2) {
                v = Wrap(static_cast<uint64_t>(v) * 16u);
            }

            MixT(k);
            g_randomForProgram.w = Mix(g_randomForProgram.z);
            if ((g_randomForProgram.w & 511u) <= 4) {
                v >>= 4;
            }
        }
        if (IsValidRecordId(v)) {
            return v;
        }
    }
    // Only a generator that was never seeded gets here.
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return 1 + static_cast<int64_t>(magnitude % static_cast<uint64_t>(kMaxRecordId));
}
