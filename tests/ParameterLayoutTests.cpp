#include <gtest/gtest.h>

#include "processor/ParameterLayout.h"

TEST (ParameterIds, FamiliesCarryTwoDigits)
{
    EXPECT_EQ (carrierFreeDrawParamId (5), "carrierFreeDraw05");
    EXPECT_EQ (modOpcodeParamId (31), "modOpcode31");
}
