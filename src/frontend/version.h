// The engine's name and version, as every interface shows it.
#pragma once

namespace vorn {

inline constexpr char ENGINE_NAME[] = "Vorn 0.9.2 beta XR";

}  // namespace vorn
