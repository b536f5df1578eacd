// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Built-in values of every setting; veltrane.ini may override each of them.

#include <array>
#include <cstdint>
#include <string_view>

// The maker's support address, shown at the end of the read-only vault warning.
inline constexpr std::string_view DefaultSupportAddress = "support@veltrane.app";

// The About page's links.
inline constexpr std::string_view DefaultSiteAddress = "https://veltrane.app";
inline constexpr std::string_view DefaultVkontakteAddress = "https://vk.com/veltrane";
inline constexpr std::string_view DefaultFacebookAddress = "https://www.facebook.com/veltrane";
inline constexpr std::string_view DefaultPaymentSite = "https://www.paypal.com";
inline constexpr std::string_view DefaultDonationAccount = "donate@veltrane.app";

// The words every digest starts from. Chosen once and never to be changed: every file and vault
// encrypted by this program depends on them, and under other words none of it can be decrypted
// again. (The first words of SHA-256's start value, so nothing is hidden in them.)
inline constexpr std::array<std::uint32_t, 4> DefaultDigestInit = {0x6A09E667u, 0xBB67AE85u,
                                                                   0x3C6EF372u, 0xA54FF53Au};

// The vault's keys. They are public, so the vault keeps accounts from casual eyes only; a vault
// can be read back only with the pair that wrote it.
inline constexpr std::string_view DefaultRecordKey = "rtb_pol_wany";
inline constexpr std::string_view DefaultFileKeyPhrase = "rtb_pol_wany47";
