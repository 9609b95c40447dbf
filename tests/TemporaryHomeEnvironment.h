#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ScopedTemporaryHome.h"

// A test with a fresh temporary home of its own.
class TestWithTemporaryHome : public ::testing::Test
{
protected:
    ScopedTemporaryHome temporaryHome;
};

// A safety net for the whole test binary: even a test that forgets its own temporary home
// never reaches the real user's settings file.
class TemporaryHomeEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<ScopedTemporaryHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<ScopedTemporaryHome> home;
};

inline ::testing::Environment* const temporaryHomeEnvironment
    = ::testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment());
