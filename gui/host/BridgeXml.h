#pragma once

#include <QDomElement>
#include <QString>

#include <optional>

namespace sg {

// The path helpers over the mail bridge's XML request file. Names compare without regard to case
// and to a namespace prefix.

// The part of a node name after the first ":" (the whole name without one).
QString NodeLocalName(const QString& name);
// The first child element whose local name is name.
QDomElement MyFindNode(const QDomNode& parent, const QString& name);
// Walks the "/"-separated path from node; with create, missing elements are made. Without create
// a missing element before the last one raises std::runtime_error "V XML nenalezen prvek " + path;
// a missing last one gives a null element.
QDomElement GetSingleNode(QDomNode node, const QString& path, bool create);
// Walks without creating; a null element when any step is missing.
QDomElement TrySelectSingleNode(const QDomNode& node, const QString& path);
// The text of the element at path, or an empty text.
QString TryGetSingleNodeStrValue(const QDomNode& node, const QString& path);

}  // namespace sg
