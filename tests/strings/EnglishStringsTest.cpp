/*
 * Checks the built-in English table. Every id from FirstStringId to LastStringId has a text, while
 * 0 and the id after the last have none. Each text converts to Windows-1252 and back unchanged,
 * the longest text is 282 characters, and sample ids hold their exact texts.
 */
#include "strings/EnglishStrings.h"

#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using strings::englishText;

TEST(EnglishStrings, EveryIdHasAText)
{
    for (int id = strings::FirstStringId; id <= strings::LastStringId; ++id)
        EXPECT_FALSE(englishText(id).isEmpty()) << "string " << id;
    // Ids outside the range give an empty text rather than failing.
    EXPECT_TRUE(englishText(0).isEmpty());
    EXPECT_TRUE(englishText(strings::LastStringId + 1).isEmpty());
}

TEST(EnglishStrings, TextsSurviveTheTableFileEncoding)
{
    for (int id = strings::FirstStringId; id <= strings::LastStringId; ++id) {
        const QString text = englishText(id);
        // A character that Windows-1252 lacks would come back changed, so the check fails for any
        // such text; table files store texts in that encoding.
        EXPECT_EQ(platform::fromCp1252(platform::toCp1252(text)), text) << "string " << id;
    }
}

TEST(EnglishStrings, LongestTextHas282Characters)
{
    qsizetype longest = 0;
    for (int id = strings::FirstStringId; id <= strings::LastStringId; ++id)
        longest = std::max(longest, englishText(id).size());
    // The 282 stays under the 298-character cut that TLangs applies to its texts.
    EXPECT_EQ(longest, 282);
}

TEST(EnglishStrings, TextsStandExactlyAsShown)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {1, "Version: "},
        {29, " Another instantiation of Kestrum was started. Since this can cause conficts, it automatically "
             "self-terminated.\r\n\r\n"},
        {35, " Marlot setup failed.\r\n"},
        {120, "Marlot asleep"},
        {177, "There are "},
        {178, " runs available in the Marlot."},
        {255, "The Channel Setup cannot be changed at the moment,\nas the Marlot is currently logging."},
        {319, "Are you sure you want to exit Kestrum?"},
        {353, "Warning: The Setup file have chosen to use in Automated Contact does not exist. This file must be "
              "created before Kestrum can send it."},
        {416, "Untitled"},
        {606, "Chans && &Ranges"},
        {903, "Channel "},
        {902, "Cancel"},
        {954, "OK"},
        {960, "Retries: "},
        {972, "Unknown"},
        {973, "Yes"},
    };
    // Texts are compared character for character, including leading spaces, carriage-return line
    // feeds and doubled ampersands.
    for (const auto& c : cases)
        EXPECT_EQ(englishText(c.id), QString::fromUtf8(c.text)) << "string " << c.id;
}
