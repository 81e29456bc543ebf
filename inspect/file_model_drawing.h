// A file's model as a frame shows it once the camera is loaded.
#pragma once

class Camera;
class FrameInput;
class Model;
struct ModelFit;

// Places the model (placeModel with the frame's T and S, turned to the file's up axis) and fits
// it (fit null: not fitted): the modelview the file's model is drawn with. A picture hands an
// input with no key down.
void placeFileModel(const Camera& camera, bool yUp, const ModelFit* fit, const FrameInput& input);

// Places and fits the model as placeFileModel does, then draws it solid or as wire frame.
// Nothing is drawn for a null model.
void drawFileModel(Model* model, const Camera& camera, bool yUp, const ModelFit* fit,
                   bool wireframe, const FrameInput& input);
