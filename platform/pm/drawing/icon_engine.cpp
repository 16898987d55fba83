// SPDX-License-Identifier: Apache-2.0
#include "icon_engine.h"

#include <QBuffer>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <map>
#include <utility>
#include <vector>

namespace pmwin {
namespace {

// A PNG's size stands in its header (IHDR: width and height, big-endian, at bytes
// 16 and 20); no need to decode the image for it.
QSize PngSize(const IconImage &image)
{
    // Eight signature bytes, then the IHDR length and type, then width and height, end at byte 24;
    // shorter or missing data gives an invalid size.
    constexpr size_t kHeaderEnd = 24;
    if (!image.png || image.size < kHeaderEnd)
        return QSize();
    const auto at = [&image](size_t offset) {
        // Assembles four big-endian bytes; 00 00 00 20 at offset 16 gives a width of 32.
        return static_cast<int>((uint32_t{image.png[offset]} << 24) | (uint32_t{image.png[offset + 1]} << 16) |
                                (uint32_t{image.png[offset + 2]} << 8) | uint32_t{image.png[offset + 3]});
    };
    return QSize(at(16), at(20));
}

// Read as PNG outright: a reader left to find the format asks each of Qt's image
// plugins first, and so loads every one of them.
QPixmap DecodePng(const IconImage &image)
{
    // fromRawData makes no copy: the reader works on the template's bytes, which is why the
    // template must outlive the engine.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(image.png), static_cast<qsizetype>(image.size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    // A failed read yields a null pixmap.
    return QPixmap::fromImage(reader.read());
}

class EmbeddedIconEngine : public QIconEngine {
public:
    explicit EmbeddedIconEngine(const IconTemplate &icon) : icon_(icon)
    {
        // An image without a valid, non-empty header size is never offered and never decoded.
        for (ULONG i = 0; i < icon.count; ++i)
            if (const QSize size = PngSize(icon.images[i]); size.isValid() && !size.isEmpty())
                sizes_.emplace_back(size, i);
    }

    QIconEngine *clone() const override { return new EmbeddedIconEngine(*this); }
    QString key() const override { return QStringLiteral("pmwin-embedded"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto &[size, index] : sizes_)
            sizes.append(size);
        return sizes;
    }

    QSize actualSize(const QSize &wanted, QIcon::Mode, QIcon::State) override
    {
        const auto *best = Best(wanted);
        // The chosen image's size shrunk to fit inside the wanted size: a 48x48 image for 32x32
        // gives 32x32, and for 64x64 stays 48x48.
        return best ? best->first.scaled(wanted.boundedTo(best->first), Qt::KeepAspectRatio) : QSize();
    }

    QPixmap pixmap(const QSize &wanted, QIcon::Mode, QIcon::State) override
    {
        const auto *best = Best(wanted);
        if (!best)
            return QPixmap();
        // operator[] inserts an empty pixmap on first use, so a decode that fails stays null and
        // is tried again on the next call.
        QPixmap &decoded = decoded_[best->second];
        if (decoded.isNull())
            decoded = DecodePng(icon_.images[best->second]);
        // Returned as decoded for an exact match, a failed decode, or a wanted size that is
        // invalid.
        if (decoded.isNull() || decoded.size() == wanted || !decoded.size().boundedTo(wanted).isValid())
            return decoded;
        // A smaller image is never enlarged here; only a larger one is scaled down smoothly.
        return decoded.width() <= wanted.width() && decoded.height() <= wanted.height()
                   ? decoded
                   : decoded.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is drawn into the whole rectangle, so drawPixmap stretches one that came back
        // smaller.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest image at least as large as wanted, else the largest.
    const std::pair<QSize, ULONG> *Best(const QSize &wanted) const
    {
        const std::pair<QSize, ULONG> *best = nullptr;
        for (const auto &entry : sizes_) {
            const bool fits = entry.first.width() >= wanted.width() && entry.first.height() >= wanted.height();
            const bool bestFits = best && best->first.width() >= wanted.width() &&
                                  best->first.height() >= wanted.height();
            // Compares widths only; with images of 16, 32 and 48 pixels, wanting 24 picks 32, and
            // wanting 64 picks 48.
            if (!best || (fits && (!bestFits || entry.first.width() < best->first.width())) ||
                (!fits && !bestFits && entry.first.width() > best->first.width()))
                best = &entry;
        }
        return best;
    }

    // A reference shared by every clone; clones also copy the decoded cache.
    const IconTemplate &icon_;
    std::vector<std::pair<QSize, ULONG>> sizes_;   // each image's size and index
    std::map<ULONG, QPixmap> decoded_;
};

}  // namespace

QIcon MakeIcon(const IconTemplate &icon)
{
    return QIcon(new EmbeddedIconEngine(icon));
}

}  // namespace pmwin
