#pragma once

#include <functional>
#include <memory>

namespace sg {

class TPDFPage;

// What a page's drawing is recorded into until the page is closed: the page canvas. The
// recording canvas and its converter plug in here; the page only creates it, resizes it before
// it is handed out, and at close asks it to replay its drawing through the page's operators.
class IPDFPageCanvas {
public:
    virtual ~IPDFPageCanvas() = default;

    // The size in pixels of the reference device, while the canvas is not handed out yet.
    virtual void Resize(int widthPixels, int heightPixels) = 0;
    // False when the recorded extent is below one pixel either way: nothing is converted then.
    virtual bool HasDrawing() const = 0;
    // Appends the recorded drawing to the page through its drawing operations.
    virtual void Convert(TPDFPage& page) = 0;
};

// Makes the canvas of a new page, sized in pixels of the reference device.
using TPDFCanvasFactory = std::function<std::unique_ptr<IPDFPageCanvas>(int widthPixels, int heightPixels)>;

}  // namespace sg
