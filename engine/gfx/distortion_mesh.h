// CEngDistortionMesh: a grid of textured nodes laid over a texture
// rectangle; each node can be displaced and tinted on its own, and the mesh
// is drawn as one quad per cell.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/eng_ref.h"

// What SetDisplacement and GetDisplacement measure from.
enum EngDisplacementReference : int {
  DISP_NODE = 0,     // the node's own grid position
  DISP_TOPLEFT = 1,  // the mesh's top-left
  DISP_CENTER = 2,   // the mesh's centre
};

// Meshes larger than this on either side are refused (the sizes come from
// scripts).
constexpr int kMaxMeshNodesPerSide = 512;

class CEngDistortionMesh {
 public:
  // Every node at (0, 0) with texture coordinates (0, 0), z 0.5 and white;
  // no texture; blend 6. Sizes below 1 or above the limit give an empty mesh
  // (logged) that draws nothing.
  CEngDistortionMesh(int columns, int rows);

  void SetTexture(TextureHandle texture) { quad_.tex = texture; }
  void SetBlendMode(int mode) { quad_.blend = mode; }
  // Stores the rectangle and lays the grid over it.
  void SetTextureRect(float x, float y, float width, float height);
  // Every node back to its grid position with this colour and z; texture
  // coordinates stay.
  void Clear(uint32 color = 0xFFFFFFFF, float z = 0.5f);

  void SetZ(int column, int row, float z);
  void SetColor(int column, int row, uint32 color);
  // 0 outside the grid.
  float GetZ(int column, int row) const;
  uint32 GetColor(int column, int row) const;
  // The node's position becomes (dx, dy) plus the reference point.
  void SetDisplacement(int column, int row, float dx, float dy, int reference);
  // The node's position minus the reference point; (0, 0) outside the grid.
  void GetDisplacement(int column, int row, float* dx, float* dy, int reference) const;

  // Draws every cell with the mesh placed at (x, y).
  void Render(float x, float y);

  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  TextureHandle GetTexture() const { return quad_.tex; }
  int GetBlendMode() const { return quad_.blend; }

 private:
  bool Inside(int column, int row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
  }
  TEngVertex& Node(int column, int row) { return nodes_[static_cast<std::size_t>(row) * columns_ + column]; }
  const TEngVertex& Node(int column, int row) const {
    return nodes_[static_cast<std::size_t>(row) * columns_ + column];
  }
  // The point a displacement is measured from.
  void Reference(int column, int row, int reference, float* x, float* y) const;

  std::vector<TEngVertex> nodes_;  // row-major: node (j, i) at i * columns + j
  int rows_ = 0, columns_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  float texX_ = 0, texY_ = 0, texWidth_ = 0, texHeight_ = 0;
  TEngQuad quad_;
  CEngRef eng_;
};
