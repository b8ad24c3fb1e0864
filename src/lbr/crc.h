// The directory CRC: CRC-16/XMODEM, polynomial 0x1021, the register
// starting at 0, nothing reflected.
#pragma once

#include <cstddef>
#include <cstdint>

// One byte through the augmented CRC, the data entering the register at
// the bottom: over a block and then two zero bytes, it gives the block's
// CRC-16/XMODEM.
uint16_t update_crc(uint8_t byte, uint16_t crc);

// CRC-16/XMODEM of a block, by tables, eight bytes a step.
uint16_t crc16_xmodem(const uint8_t* bytes, size_t length);
