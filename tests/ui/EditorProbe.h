/*
 * Gives tests static accessors that return, by reference, the editor's look-and-feel and its
 * global, carrier and modulator sections, so tests can inspect and change them directly.
 */
#pragma once

#include "ui/NewProjectAudioProcessorEditor.h"

// The editor's private parts, for the tests.
struct EditorProbe
{
    static VelmoraFDS::VelmoraFDSLookAndFeel& lookAndFeel (NewProjectAudioProcessorEditor& e) { return e.lookAndFeel; }
    static VelmoraFDS::UI::GlobalSectionComponent& global (NewProjectAudioProcessorEditor& e) { return e.globalSection; }
    static VelmoraFDS::UI::CarrierSectionComponent& carrier (NewProjectAudioProcessorEditor& e) { return e.carrierSection; }
    static VelmoraFDS::UI::ModulatorSectionComponent& modulator (NewProjectAudioProcessorEditor& e) { return e.modulatorSection; }
};
