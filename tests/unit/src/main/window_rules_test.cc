// The label rule of panel windows and the size clamps of the two window commands.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "src/main/window_commands.h"

namespace orvik::main {
namespace {

struct LabelCase {
  std::optional<std::string_view> requested;
  std::string_view label;
};

constexpr std::array kLabels = {
    LabelCase{std::nullopt, "orvik-game"},
    LabelCase{"", "orvik-game"},
    LabelCase{"!!! ///", "orvik-game"},
    LabelCase{"orvik battle/7", "orvikbattle7"},
    LabelCase{"orvik-battle-3", "orvik-battle-3"},
    LabelCase{"private_Room", "private_Room"},
    LabelCase{"بازی", "orvik-game"},
    LabelCase{"بازی-x١٢", "-x"},  // Persian letters and Arabic-Indic digits are dropped
    LabelCase{"main", "main"},
};

TEST(WindowLabel, KeepsAsciiLettersDigitsHyphenUnderscore) {
  for (const auto& [requested, label] : kLabels) {
    const auto arg = requested ? std::optional<std::string>(*requested) : std::nullopt;
    EXPECT_EQ(panel_window_label(arg), label) << requested.value_or("(absent)");
  }
}

TEST(WindowLabel, CutAfterThe48thKeptCharacter) {
  EXPECT_EQ(panel_window_label(std::string(60, 'a')), std::string(48, 'a'));
  // Dropped characters do not count towards the 48.
  std::string spaced;
  for (int i = 0; i < 50; ++i) spaced += "b ";
  EXPECT_EQ(panel_window_label(spaced), std::string(48, 'b'));
}

struct SizeCase {
  std::optional<double> width, height;
  Size ctl, panel;
};

constexpr std::array kSizes = {
    SizeCase{std::nullopt, std::nullopt, {1280, 800}, {1280, 800}},
    SizeCase{100, 100000, {320, 4320}, {480, 4320}},
    SizeCase{200, 200, {320, 240}, {480, 360}},
    SizeCase{320, 240, {320, 240}, {480, 360}},
    SizeCase{7680, 4320, {7680, 4320}, {7680, 4320}},
    SizeCase{1e9, -5, {7680, 240}, {7680, 360}},
    SizeCase{1024.5, 700.25, {1024.5, 700.25}, {1024.5, 700.25}},
};

TEST(WindowSizes, DefaultsAndClampsPerCommand) {
  for (const auto& [width, height, ctl, panel] : kSizes) {
    EXPECT_EQ(window_ctl_size(width, height), ctl);
    EXPECT_EQ(panel_window_size(width, height), panel);
  }
}

TEST(WindowSizes, DefaultPanelTitleIsTenBytes) { EXPECT_EQ(kDefaultPanelTitle.size(), 10u); }

}  // namespace
}  // namespace orvik::main
