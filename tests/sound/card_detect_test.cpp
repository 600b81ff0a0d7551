// Finding the card: from the BLASTER variable, by the probe when the
// variable is missing or wrong, and no card when nothing answers; the probe
// leaves vectors and the interrupt controller's mask as they were.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "sound/card.h"
#include "tests/support/machine_fixture.h"

namespace {

class CardDetectTest : public MachineTest {
protected:
    static void machine(const char* blaster, bool variable) {
        PcConfig c;
        c.blaster = blaster;
        c.blaster_variable = variable;
        pc_power_on(c);
    }
};

TEST_F(CardDetectTest, TheVariableFirstThenTheProbeThenNothing) {
    const struct {
        const char* blaster;
        bool variable;
        uint8_t how;
        CardSetting want;
    } cases[] = {
        {"A220 I5 D1 H5 T6", true, CARD_FROM_BLASTER, {0x220, 5, 1}},
        {"T6 D3 I7 A240", true, CARD_FROM_BLASTER, {0x240, 7, 3}},
        {"A260 I3 D0", false, CARD_PROBED, {0x260, 3, 0}},
        {"A220 I7 D3", false, CARD_PROBED, {0x220, 7, 3}},
        {nullptr, false, CARD_NONE, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        machine(c.blaster, c.variable);
        pc_out8(0x21, 0xB8);  // as a BIOS leaves it: 3, 4, 5 and 7 masked
        const PcIsr vectors[] = {pc_get_vector(0x0B), pc_get_vector(0x0D), pc_get_vector(0x0F)};
        CardSetting s;
        EXPECT_EQ(card_detect(&s), c.how) << (c.blaster ? c.blaster : "no card");
        EXPECT_EQ(s.base, c.want.base);
        EXPECT_EQ(s.irq, c.want.irq);
        EXPECT_EQ(s.dma, c.want.dma);
        EXPECT_EQ(pc_in8(0x21), 0xB8);
        EXPECT_EQ(pc_get_vector(0x0B), vectors[0]);
        EXPECT_EQ(pc_get_vector(0x0D), vectors[1]);
        EXPECT_EQ(pc_get_vector(0x0F), vectors[2]);
        EXPECT_EQ(pc_far_blocks_in_use(), 0u);
    }
}

TEST_F(CardDetectTest, ABlasterSettingIsReadWordByWord) {
    const struct {
        const char* text;
        uint8_t ok;
        CardSetting want;
    } cases[] = {
        {"A220 I5 D1", 1, {0x220, 5, 1}},
        {"a280 i7 d3 h5 p330 t6", 1, {0x280, 7, 3}},
        {"A220 I5", 0, {}},          // no channel
        {"A220 I9 D1", 0, {}},       // a line of the second controller
        {"A220 I5 D2", 0, {}},       // not a channel a card takes
        {"A22 I5 D1", 0, {}},        // not a card's base
        {"A2200000 I5 D1", 0, {}},   // too long a number
        {"XA220 I5 D1", 0, {}},      // A inside a word is no base
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        CardSetting s{1, 1, 1};
        EXPECT_EQ(card_parse_blaster(c.text, &s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.base, c.want.base) << c.text;
            EXPECT_EQ(s.irq, c.want.irq) << c.text;
            EXPECT_EQ(s.dma, c.want.dma) << c.text;
        }
    }
}

TEST_F(CardDetectTest, TheDspAnswersItsVersion) {
    ASSERT_EQ(card_reset(0x220), 1);
    EXPECT_EQ(card_version(0x220), 0x0405);
    EXPECT_EQ(card_reset(0x240), 0) << "nothing there";
}

}  // namespace
