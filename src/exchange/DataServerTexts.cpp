#include "exchange/DataServerTexts.h"

#include "core/text/LocalText.h"

namespace kestrelon::dataserver_text {

std::string noPeer() {
    return localText(
        "Приём: в поле «Server name» укажите имя или адрес компьютера, который передаёт данные. "
        "Датаграммы других компьютеров не принимаются.",
        "Receiving: enter the name or address of the sending computer as the server name. "
        "Datagrams from other computers are not accepted.");
}

std::string droppedNote(const ReceiveCounts& c) {
    if (c.strangers == 0 && c.faulty == 0 && c.notStored == 0) return {};
    const std::string numbers = std::to_string(c.strangers) + " / " + std::to_string(c.faulty) +
                                " / " + std::to_string(c.notStored);
    return localText("Сервер: отброшено датаграмм (чужой адрес / негодных / финиш полон): ",
                     "Server: datagrams dropped (other address / faulty / finish list full): ") +
           numbers;
}

}  // namespace kestrelon::dataserver_text
