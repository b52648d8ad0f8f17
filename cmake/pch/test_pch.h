// Precompiled for the test programs: the engine's common headers and GoogleTest.
#pragma once

#include "engine_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
