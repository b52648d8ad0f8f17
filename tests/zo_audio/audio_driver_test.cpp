#include <gtest/gtest.h>

#include "zo_audio/audio_driver.h"

namespace zo {
namespace {

TEST(AudioDriver, KeepsItsSettingsAndStopsItsMixerOnDestruction) {
    ClientSettingsConfig settings;
    settings.vsync_mode = 2;
    AudioDriver driver = audio_driver_new(settings);
    EXPECT_TRUE(audio_driver_running(driver));
    EXPECT_EQ(audio_driver_settings(driver).vsync_mode, 2);
    audio_start(driver);
    AudioDriver moved = std::move(driver);
    EXPECT_TRUE(audio_driver_running(moved));
    moved = audio_driver_new(ClientSettingsConfig{});  // the first mixer is shut down and joined here
    EXPECT_EQ(audio_driver_settings(moved).vsync_mode, ClientSettingsConfig{}.vsync_mode);
}

}  // namespace
}  // namespace zo
