#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "TemporaryHomeEnvironment.h"
#include "processor/CheckedPropertiesFile.h"
#include "processor/StandaloneSettings.h"

namespace
{
class CheckedPropertiesFileSave : public TestWithTemporaryHome {};
} // namespace

// The Standalone's settings save themselves a while after a change (3 s in the framework's
// own options), not only when the program quits, so a crash loses little. Here with a delay
// of 50 ms, over a damaged file: the timer's save replaces it with the value set.
TEST_F (CheckedPropertiesFileSave, AChangeIsSavedToTheFileAfterTheOptionsDelay)
{
    const auto file = temporaryHome.home().getChildFile ("timed.settings");
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"cut"));

    auto options = standaloneSettingsOptions();
    ASSERT_GT (options.millisecondsBeforeSaving, 0);
    options.millisecondsBeforeSaving = 50;

    CheckedPropertiesFile settings (file, options);
    EXPECT_FALSE (settings.isValidFile());
    settings.setValue ("windowX", 40);

    const auto saved = [&file]
    {
        const auto xml = juce::parseXML (file);
        return xml != nullptr && xml->getChildByAttribute ("name", "windowX") != nullptr;
    };

    EXPECT_TRUE (runMessageLoopUntil (saved, 5000)) << file.loadFileAsString();
    EXPECT_FALSE (settings.needsToBeSaved());
}
