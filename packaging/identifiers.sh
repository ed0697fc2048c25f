# The identifiers that the installers and manifests write, sourced by the
# packaging scripts. The component's own are read from
# component/identifiers.h, the file that the module's self-registration is
# built from, so that the two can never name different classes; the
# installers' product and upgrade codes are kept here, the one place that
# defines them.

packaging_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
identifiers_header=$packaging_root/component/identifiers.h

# guid_of NAME: the GUID constant NAME of the header as registry text,
# {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, formed from its initialiser.
guid_of() {
  local fields
  fields=$(tr '\n' ' ' <"$identifiers_header" |
    sed -nE "s/.*constexpr (GUID|IID|CLSID) $1 = \{([^;]*)\};.*/\2/p" | tr -d '{} ' | tr ',' ' ')
  set -- $fields
  [ $# -eq 11 ] || { echo "identifiers.sh: no GUID $1 in $identifiers_header" >&2; return 1; }
  printf '{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}' "$@"
}

# text_of NAME: the OLECHAR text constant NAME of the header.
text_of() {
  local text
  text=$(sed -nE "s/.*constexpr OLECHAR $1\[\] = OLESTR\(\"([^\"]*)\"\);.*/\1/p" "$identifiers_header")
  [ -n "$text" ] || { echo "identifiers.sh: no text $1 in $identifiers_header" >&2; return 1; }
  echo "$text"
}

LIBID=$(guid_of LIBID_CorvantaMD5) &&
  IID=$(guid_of IID__MD5) &&
  CLSID=$(guid_of CLSID_MD5) &&
  MARSHALLER_CLSID=$(guid_of CLSID_AutomationMarshaller) &&
  LIBRARY_NAME=$(text_of kLibraryName) &&
  INTERFACE_NAME=$(text_of kInterfaceName) &&
  PROGID=$(text_of kProgId) &&
  VERSION_TEXT=$(text_of kVersionText) || return 1

# The module's file, and the class's name within the library.
MODULE_FILE=CorvantaMD5.dll
CLASS_NAME=${PROGID#*.}

# name_guid TEXT: the GUID named by TEXT, the same for the same text on
# every machine: the first 128 bits of its SHA-1 in the layout of a
# name-based GUID (version 5, variant 1), as registry text.
name_guid() {
  local h
  h=$(printf '%s' "$1" | sha1sum | cut -c1-32 | tr a-f A-F)
  printf '{%s-%s-5%s-%X%s-%s}' "${h:0:8}" "${h:8:4}" "${h:13:3}" $((0x${h:16:1} & 0x3 | 0x8)) "${h:17:3}" "${h:20:12}"
}

# The product. Its version is the one line of VERSION at the repository's
# root, the one place that sets it: the installers' ProductVersion and file
# names and the manifests' assembly version follow from it. (The module's
# version record is another thing: it stays 1.0.0.0 from release to
# release.) Windows Installer compares the first three fields, at most
# 255.255.65535.
PRODUCT_NAME="Corvanta MD5"
PRODUCT_MANUFACTURER=Corvanta
PRODUCT_VERSION=$(tr -d ' \r\n' <"$packaging_root/VERSION")
[[ $PRODUCT_VERSION =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -le 255 ] &&
  [ "${BASH_REMATCH[2]}" -le 255 ] && [ "${BASH_REMATCH[3]}" -le 65535 ] ||
  { echo "identifiers.sh: VERSION holds '$PRODUCT_VERSION', not MAJOR.MINOR.BUILD (255.255.65535 at most)" >&2; return 1; }
ASSEMBLY_VERSION=$PRODUCT_VERSION.0
# The links that Programs and Features shows for the product.
PRODUCT_HELP_LINK=https://corvanta.example/md5/help
PRODUCT_ABOUT_LINK=https://corvanta.example/md5
# Each installer's upgrade code stays from release to release, so that a
# newer package finds and replaces the older one; its product code is
# derived from the upgrade code, the version and the architecture, so that
# a new VERSION is a new product and the same VERSION the same one.
UPGRADE_CODE_x86='{325AAFA1-7F93-4F44-957A-6098D896E0B3}'
UPGRADE_CODE_x64='{D27996A4-873E-4156-A970-3E8B44319B56}'
PRODUCT_CODE_x86=$(name_guid "$UPGRADE_CODE_x86 $PRODUCT_VERSION x86")
PRODUCT_CODE_x64=$(name_guid "$UPGRADE_CODE_x64 $PRODUCT_VERSION x64")
# The installers' components, one GUID for each set of contents: the
# 32-bit module with its registration in the x86 installer; the same
# module in the x64 installer, where the type library's HELPDIR is left to
# the 64-bit module; and the 64-bit module.
COMPONENT_GUID_x86='{45EFE76A-A138-407F-9943-CAF81B560EBC}'
COMPONENT_GUID_x64_32='{1281A0B5-4C61-4EB1-8186-E8D525DE1FD8}'
COMPONENT_GUID_x64='{44EA1FEF-9338-44F6-B61C-4E6A5C658141}'
