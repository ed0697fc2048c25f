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

# The product: its version, and the codes that identify each installer to
# the system. They stay the same from build to build; a new release with
# a new version would get new product codes and keep the upgrade codes.
PRODUCT_NAME="Corvanta MD5"
PRODUCT_MANUFACTURER=Corvanta
PRODUCT_VERSION=1.0.0
ASSEMBLY_VERSION=1.0.0.0
PRODUCT_CODE_x86='{20299ADC-68EB-445F-9AFA-0951DC00F1F7}'
UPGRADE_CODE_x86='{325AAFA1-7F93-4F44-957A-6098D896E0B3}'
PRODUCT_CODE_x64='{2994E19A-1070-437B-B2A8-7906AFE9AE83}'
UPGRADE_CODE_x64='{D27996A4-873E-4156-A970-3E8B44319B56}'
# The installers' components: the 32-bit module (in both installers, the
# same file in the same folder) and the 64-bit module.
COMPONENT_GUID_x86='{45EFE76A-A138-407F-9943-CAF81B560EBC}'
COMPONENT_GUID_x64='{44EA1FEF-9338-44F6-B61C-4E6A5C658141}'
