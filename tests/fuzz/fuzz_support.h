// What the fuzz targets share: a private scratch folder for the readers that take a path, and
// the kit started offscreen once for the readers that need Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz
{
// The process's own scratch folder (made on first use, removed at exit).
const std::string& scratch();
// Writes the bytes to scratch()/name and answers the full path.
std::string put(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string put(const std::string& name, const std::string& bytes);
// Starts the kit once (offscreen, the test responder on so that no box waits for a user).
void start_kit();
// Splits the input at the first NUL byte: the part before it, and the part after it in rest.
std::string take_part(const std::uint8_t*& data, std::size_t& size);
} // namespace fuzz
