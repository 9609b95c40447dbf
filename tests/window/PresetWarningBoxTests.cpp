/*
 * Shows the preset warning through PresetDialogs as a real desktop window and checks the
 * AlertWindow found on the desktop. The first test checks its title, description, warning icon,
 * single OK button and modal state, and that no text field or combo box is present. The tests also
 * check that the box is gone both when OK is clicked and when the PresetDialogs object is
 * destroyed while it is open. Each test runs inside a temporary home.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/TemporaryHomeEnvironment.h"
#include "tests/ui/MessageLoop.h"
#include "ui/PresetDialogs.h"

#include <memory>
#include <vector>

// The warning box behind the preset buttons as the platform shows it: a real window.
namespace
{
// Looks only at top-level desktop components, which is where the box is expected to be.
std::vector<juce::AlertWindow*> alertWindowsOnTheDesktop()
{
    std::vector<juce::AlertWindow*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            found.push_back (box);

    return found;
}

// Looks only at direct children, not at deeper descendants.
template <typename ChildType>
std::vector<ChildType*> childrenOfType (juce::Component& parent)
{
    std::vector<ChildType*> found;

    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<ChildType*> (child))
            found.push_back (c);

    return found;
}

class PresetWarningBox : public ::testing::Test
{
protected:
    // Runs any calls still queued by the closed boxes before temporaryHome is destroyed, since
    // members outlive the destructor body.
    ~PresetWarningBox() override { dispatchPendingMessages(); }

    ScopedTemporaryHome temporaryHome;
};
} // namespace

TEST_F (PresetWarningBox, ShowsTitleMessageOneOkButtonAndTheWarningIconUntilItsOwnerGoes)
{
    ASSERT_TRUE (alertWindowsOnTheDesktop().empty());

    auto dialogs = std::make_unique<VelmoraFDS::UI::PresetDialogs>();
    dialogs->showWarning ("Load failed", "Could not read the preset file.");
    // The desktop is searched only after pending messages have run.
    dispatchPendingMessages();

    const auto boxes = alertWindowsOnTheDesktop();
    ASSERT_EQ (boxes.size(), 1u);
    auto& box = *boxes[0];

    EXPECT_TRUE (box.isShowing());
    EXPECT_TRUE (box.isCurrentlyModal());
    EXPECT_EQ (box.getName(), "Load failed");
    EXPECT_EQ (box.getDescription(), "Load failed. Could not read the preset file."); // title and message, as read out
    EXPECT_EQ (box.getAlertType(), juce::MessageBoxIconType::WarningIcon);

    // The button count the box reports and the text buttons among its children must agree.
    EXPECT_EQ (box.getNumButtons(), 1);
    const auto buttons = childrenOfType<juce::TextButton> (box);
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0]->getButtonText(), "OK");
    EXPECT_TRUE (childrenOfType<juce::TextEditor> (box).empty());
    EXPECT_TRUE (childrenOfType<juce::ComboBox> (box).empty());

    // Closing the editor takes the box with it, answered or not.
    dialogs.reset();
    dispatchPendingMessages();
    EXPECT_TRUE (alertWindowsOnTheDesktop().empty());
    // No modal state may outlive the owner.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetWarningBox, OkClosesTheBoxAndItsOwnerCanGoAfterwards)
{
    auto dialogs = std::make_unique<VelmoraFDS::UI::PresetDialogs>();
    dialogs->showWarning ("Save failed", "Could not write the preset file.");
    dispatchPendingMessages();

    const auto boxes = alertWindowsOnTheDesktop();
    ASSERT_EQ (boxes.size(), 1u);
    const auto buttons = childrenOfType<juce::TextButton> (*boxes[0]);
    ASSERT_EQ (buttons.size(), 1u);

    buttons[0]->triggerClick();
    dispatchPendingMessages();
    // Clicking OK hides the box and ends its modal state while its owner still exists.
    EXPECT_FALSE (boxes[0]->isVisible());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // An owner destroyed after the box was answered must not leave a window behind.
    dialogs.reset();
    dispatchPendingMessages();
    EXPECT_TRUE (alertWindowsOnTheDesktop().empty());
}
