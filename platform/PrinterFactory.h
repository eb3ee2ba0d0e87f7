#pragma once

#include "platform/FileChooser.h"
#include "platform/PrinterSurface.h"

#include <QObject>

#include <memory>

namespace platform {

// What the module kringbaas-printing offers: the printer surface of Qt Print Support and CUPS.
class PrinterFactory {
public:
    virtual ~PrinterFactory() = default;
    virtual std::unique_ptr<PrinterSurface> makePrinterSurface(
        FileChooser &files, const PrinterChoiceStore *choice) = 0;
};

}  // namespace platform

Q_DECLARE_INTERFACE(platform::PrinterFactory, "nl.kringbaas.PrinterFactory/1")
