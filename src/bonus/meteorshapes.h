// The 45 meteor shapes of "meteors.png": where each rock lies in the sheet.
// The storm cuts its meteors by this table and the data builder paints the
// rocks into the same rectangles, so the two can never disagree. Four pairs
// of shapes share one pixel row (0/10, 4/10, 11/13, 35/43); the painted rocks
// leave those rows empty.
#pragma once

#include <array>

struct MeteorShape {
    int x, y, w, h;
};

inline constexpr int kMeteorShapeCount = 45;
inline constexpr int kMeteorSheetWidth = 624;
inline constexpr int kMeteorSheetHeight = 717;

inline constexpr std::array<MeteorShape, kMeteorShapeCount> kMeteorShapes = {{
    {0, 0, 64, 53},
    {64, 0, 32, 26},
    {64, 26, 32, 21},
    {96, 0, 32, 28},
    {96, 28, 32, 25},
    {128, 0, 32, 28},
    {160, 0, 64, 36},
    {224, 0, 32, 18},
    {256, 0, 128, 72},
    {384, 0, 160, 193},
    {0, 52, 160, 141},
    {160, 52, 96, 85},
    {256, 72, 96, 54},
    {160, 136, 64, 49},
    {0, 193, 128, 82},
    {128, 193, 64, 42},
    {192, 187, 96, 67},
    {288, 127, 96, 117},
    {400, 195, 80, 95},
    {480, 195, 144, 136},
    {0, 276, 176, 132},
    {176, 277, 96, 71},
    {272, 255, 128, 88},
    {400, 291, 32, 39},
    {432, 291, 32, 31},
    {176, 349, 64, 45},
    {240, 349, 48, 59},
    {288, 344, 64, 43},
    {352, 344, 48, 46},
    {424, 333, 96, 90},
    // Shape 31 is 100 rows high: its rock reaches row 509.
    {0, 410, 148, 104},
    {148, 410, 128, 100},
    {276, 409, 148, 100},
    {424, 424, 96, 73},
    {0, 515, 128, 99},
    {128, 514, 80, 63},
    {208, 514, 48, 38},
    {256, 510, 48, 24},
    {320, 510, 64, 77},
    {384, 510, 48, 36},
    {384, 550, 32, 16},
    {320, 588, 144, 71},
    {224, 553, 96, 113},
    {128, 576, 32, 25},
    {0, 616, 144, 99},
}};
