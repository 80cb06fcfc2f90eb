// Builds .MEM bytes from a memgen description; a bad description fails the
// test that asked for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memgen.h"

inline std::vector<unsigned char> mem_bytes(const std::string& description)
{
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_TRUE(memgen(description, bytes, error)) << error << "\nin: " << description;
    return bytes;
}
