// CEngDistortionMesh: laying the grid, moving and tinting nodes, drawing the
// cells.
#include "engine/gfx/distortion_mesh.h"

CEngDistortionMesh::CEngDistortionMesh(int columns, int rows) {
  quad_.tex = nullptr;
  quad_.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  // A refused size leaves columns_ and rows_ at 0, so Inside rejects every node and the loops of
  // the other methods run zero times.
  if (columns < 1 || rows < 1 || columns > kMaxMeshNodesPerSide || rows > kMaxMeshNodesPerSide) {
    if (eng_)
      eng_->System_Log("Distortion mesh of %d x %d nodes refused (1 to %d on a side).", columns, rows,
                       kMaxMeshNodesPerSide);
    return;
  }
  columns_ = columns;
  rows_ = rows;
  TEngVertex node;
  node.z = 0.5f;
  node.col = 0xFFFFFFFF;
  nodes_.assign(static_cast<std::size_t>(rows) * columns, node);
}

// Call SetTexture first: the coordinates are divided by the size of the texture held at this
// moment and aren't recomputed when it changes. Laying the grid also discards displacements, while
// colour and z stay. For x = 64, w = 128, five columns and a texture 256 wide, cells are 32 wide
// and column 2 gets tx = (64 + 64) / 256 = 0.5.
void CEngDistortionMesh::SetTextureRect(float x, float y, float w, float h) {
  texX_ = x;
  texY_ = y;
  texWidth_ = w;
  texHeight_ = h;
  float tw = w, th = h;
  if (quad_.tex && eng_) {
    tw = static_cast<float>(eng_->Texture_GetWidth(quad_.tex));
    th = static_cast<float>(eng_->Texture_GetHeight(quad_.tex));
  }
  // A single column or row has no cells to divide by.
  cellWidth_ = columns_ > 1 ? w / static_cast<float>(columns_ - 1) : 0;
  cellHeight_ = rows_ > 1 ? h / static_cast<float>(rows_ - 1) : 0;
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      TEngVertex& v = Node(j, i);
      const float gx = static_cast<float>(j) * cellWidth_;
      const float gy = static_cast<float>(i) * cellHeight_;
      v.tx = tw != 0 ? (x + gx) / tw : 0;
      v.ty = th != 0 ? (y + gy) / th : 0;
      v.x = gx;
      v.y = gy;
    }
  }
}

// Uses the cell size from the last SetTextureRect; before that it is 0 and the nodes all land on
// (0, 0).
void CEngDistortionMesh::Clear(uint32 color, float z) {
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      TEngVertex& v = Node(j, i);
      v.x = static_cast<float>(j) * cellWidth_;
      v.y = static_cast<float>(i) * cellHeight_;
      v.col = color;
      v.z = z;
    }
  }
}

void CEngDistortionMesh::SetZ(int column, int row, float z) {
  if (Inside(column, row)) Node(column, row).z = z;
}

void CEngDistortionMesh::SetColor(int column, int row, uint32 color) {
  if (Inside(column, row)) Node(column, row).col = color;
}

float CEngDistortionMesh::GetZ(int column, int row) const {
  return Inside(column, row) ? Node(column, row).z : 0.0f;
}

uint32 CEngDistortionMesh::GetColor(int column, int row) const {
  return Inside(column, row) ? Node(column, row).col : 0;
}

void CEngDistortionMesh::Reference(int column, int row, int reference, float* x, float* y) const {
  *x = 0;
  *y = 0;
  // DISP_TOPLEFT, like an unlisted value, matches neither branch and keeps (0, 0), the mesh's own
  // origin.
  if (reference == DISP_NODE) {
    *x = static_cast<float>(column) * cellWidth_;
    *y = static_cast<float>(row) * cellHeight_;
  } else if (reference == DISP_CENTER) {
    *x = cellWidth_ * static_cast<float>(columns_ - 1) * 0.5f;
    *y = cellHeight_ * static_cast<float>(rows_ - 1) * 0.5f;
  }
}

void CEngDistortionMesh::SetDisplacement(int column, int row, float dx, float dy, int reference) {
  if (!Inside(column, row)) return;
  float rx, ry;
  Reference(column, row, reference, &rx, &ry);
  TEngVertex& v = Node(column, row);
  // With five columns of 32-wide cells the centre is x = 64, so dx = -10 from DISP_CENTER stores
  // 54.
  v.x = dx + rx;
  v.y = dy + ry;
}

void CEngDistortionMesh::GetDisplacement(int column, int row, float* dx, float* dy, int reference) const {
  float x = 0, y = 0;
  if (Inside(column, row)) {
    float rx, ry;
    Reference(column, row, reference, &rx, &ry);
    x = Node(column, row).x - rx;
    y = Node(column, row).y - ry;
  }
  if (dx) *dx = x;
  if (dy) *dy = y;
}

void CEngDistortionMesh::Render(float x, float y) {
  if (!eng_) return;
  // Corners run around the cell, the order that the batch's index pattern 0, 1, 2, 2, 3, 0 needs
  // to fill it with two triangles.
  static constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i + 1 < rows_; ++i) {
    for (int j = 0; j + 1 < columns_; ++j) {
      for (int k = 0; k < 4; ++k) {
        const TEngVertex& n = Node(j + kCorner[k][0], i + kCorner[k][1]);
        TEngVertex& v = quad_.v[k];
        // The whole node is copied for its colour, z and texture coordinates, then the position is
        // replaced by the placed one, so nodes_ stays unchanged between draws.
        v = n;
        v.x = x + n.x;
        v.y = y + n.y;
      }
      eng_->Gfx_RenderQuad(&quad_);
    }
  }
}
