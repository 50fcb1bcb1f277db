#pragma once
// The application root is built on core: its namespace sees core's names.
namespace core {}
namespace app {
using namespace core;
}  // namespace app
