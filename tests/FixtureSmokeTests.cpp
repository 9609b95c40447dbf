/*
 * Checks that ParameterRefs leaves a pointer null when the fixture tree lacks that parameter or
 * holds it as another kind, while other parameters in the same tree still resolve.
 */
#include <gtest/gtest.h>

#include "ParameterTreeFixture.h"
#include "engine/ParameterRefs.h"

TEST (ParameterRefs, MissingOrWrongKindResolvesToNull)
{
    ParameterTreeHost full;
    ParameterTreeHost missing { withoutParameter ("gain") };
    ParameterTreeHost wrongKind { withWrongKind ("gain") };

    EXPECT_NE (ParameterRefs (full.tree).gain, nullptr);
    EXPECT_EQ (ParameterRefs (missing.tree).gain, nullptr);
    EXPECT_EQ (ParameterRefs (wrongKind.tree).gain, nullptr);
    EXPECT_NE (ParameterRefs (wrongKind.tree).polyphony, nullptr);
}
