// The two models of the program's folder that the model buttons load, and their zooms.
#pragma once

struct TModelFile {
  const char* Name;
  double Zoom;
};

inline constexpr TModelFile MayaModel{"Maya.O3D", 250.0};
inline constexpr TModelFile C3poModel{"C3PO.O3D", 11.0};
