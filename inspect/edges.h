// E: the faces' edges drawn over the solid model.
#pragma once

class Camera;
class FrameInput;
class Model;
struct ModelFit;

// The model solid, pushed back a little in depth, then its wire frame over it. Each edge
// pixel is the colour under it with the top bit of every channel flipped, so that edges stand
// out from every material and from the background alike. Leaves the state the solid drawing
// leaves, lighting as `lighting` says.
void drawWithEdges(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool lighting, const FrameInput& input);
