#include "platform/rendererchoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

SysRendererProbe Probe(const char* renderer, const char* device, int vulkanType)
{
    SysRendererProbe p{};
    std::strncpy(p.renderer, renderer, sizeof p.renderer - 1);
    std::strncpy(p.device, device, sizeof p.device - 1);
    p.vulkanDeviceType = vulkanType;
    return p;
}

// What SDL's automatic choice reported, in; whether the game takes the
// software renderer instead, out.
TEST(RendererChoice, SoftwareOnlyWhereTheDriverRasterisesOnTheCpu)
{
    const struct {
        const char* renderer;
        const char* device;
        int vulkanType;
        bool software;
    } cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", -1, true},
        {"opengl", "softpipe", -1, true},
        {"opengl", "Mesa X11 swrast", -1, true},
        {"opengles2", "LLVMPIPE (LLVM 17.0.1, 128 bits)", -1, true},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, false},
        // A GPU driver built on LLVM is no software rasteriser.
        {"opengl", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", -1, false},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", -1, false},
        {"opengl", "", -1, false},
        {"vulkan", "llvmpipe (LLVM 15.0.6, 256 bits)", kVulkanDeviceTypeCpu, true},
        {"vulkan", "NVIDIA GeForce RTX 3060", 2, false},
        {"vulkan", "Intel(R) UHD Graphics", 1, false},
        {"vulkan", "", -1, false},
        // Only OpenGL's string is read as a renderer string.
        {"vulkan", "llvmpipe", 2, false},
        {"software", "llvmpipe", kVulkanDeviceTypeCpu, false},
        {"gpu", "", -1, false},
        {"", "", -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SysIsSoftwareRasteriser(Probe(c.renderer, c.device, c.vulkanType)), c.software)
            << c.renderer << " / " << c.device << " / " << c.vulkanType;
    }
}

TEST(RendererChoice, ProbeAnswerIsReadOnlyWhenWhole)
{
    SysRendererProbe p{};
    const std::string good = "opengl\nllvmpipe (LLVM 15.0.6, 256 bits)\n-1\n";
    ASSERT_TRUE(SysParseRendererProbe(good.data(), good.size(), &p));
    EXPECT_STREQ(p.renderer, "opengl");
    EXPECT_STREQ(p.device, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(p.vulkanDeviceType, -1);
    EXPECT_TRUE(SysIsSoftwareRasteriser(p));

    const std::string vulkan = "vulkan\nllvmpipe\n4\n";
    ASSERT_TRUE(SysParseRendererProbe(vulkan.data(), vulkan.size(), &p));
    EXPECT_EQ(p.vulkanDeviceType, kVulkanDeviceTypeCpu);

    // Cut short, a line too many, a type that is no number, a NUL inside.
    const std::string bad[] = {"opengl\nllvmpipe\n", "opengl\nllvmpipe", "opengl\nx\n1\nmore\n", "opengl\nx\nfour\n",
                               "opengl\nx\n99999999999\n", std::string("opengl\nllvm\0pipe\n-1\n", 20), ""};
    for (const std::string& text : bad) {
        EXPECT_FALSE(SysParseRendererProbe(text.data(), text.size(), &p)) << text;
        EXPECT_STREQ(p.renderer, "");
        EXPECT_FALSE(SysIsSoftwareRasteriser(p));
    }

    // A name longer than its field is cut, never written past it.
    const std::string longName = std::string(100, 'x') + "\n" + std::string(400, 'y') + "\n-1\n";
    ASSERT_TRUE(SysParseRendererProbe(longName.data(), longName.size(), &p));
    EXPECT_EQ(std::strlen(p.renderer), sizeof p.renderer - 1);
    EXPECT_EQ(std::strlen(p.device), sizeof p.device - 1);
}

}  // namespace
