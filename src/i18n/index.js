// The pages' texts in Korean and English, and the page's current language.

export const LANGS = Object.freeze([
  Object.freeze({ code: 'ko', name: '한국어' }),
  Object.freeze({ code: 'en', name: 'English' }),
]);

// Lookup tables keyed by values from the settings file get no prototype, so
// "constructor" or "__proto__" read as missing even where a caller indexes
// them directly.
function table(entries) {
  return Object.freeze(Object.assign(Object.create(null), entries));
}

const ko = table({
  appName: 'CHIMELO',
  appSub: '건강 알림 토스트',
  settings: '설정',
  done: '완료',
  pause: '일시정지',
  behavior: '동작',
  autostart: '로그인할 때 자동 실행',
  idlePause: '자리 비우면 자동 멈춤',
  idleBase: '유휴 기준',
  language: '언어',
  theme: '테마',
  font: '글씨체',
  addFont: '＋ 새 글씨체 등록…',
  uiSize: '화면 크기',
  size_s: '작게',
  size_m: '보통',
  size_l: '크게',
  titleField: '제목',
  titleBig: '유',
  titleBar: '무',
  toastAnim: '효과',
  anim_chimelo: '튀어나오기',
  anim_pop: '팝',
  anim_none: '없음',
  alwaysOnTop: '항상 위에',
  homeBg: '배경',
  changeImg: '이미지 변경',
  useDefaultImg: '기본 이미지 사용',
  reset: '초기화',
  solidColor: '단색',
  titleColor: '제목 색',
  themeColor: '테마 색',
  listFontColor: '글자 색',
  listColor: '리스트 색',
  bgRepeat: '반복',
  listOpacity: '리스트 불투명도',
  bgDim: '배경 흐리게',
  exportTheme: '테마 내보내기',
  importTheme: '테마 가져오기',
  themeInvalid: '위변조되었거나 손상된 테마 파일이에요.',
  clickOnly: '설정 안 함',
  recSize: '권장',
  listTop: '리스트 위',
  fitHint: '하단 테두리 더블클릭 → 배경 크기에 맞춤',
  minSuffix: '분',
  list: '알림 목록',
  add: '알림 추가',
  empty: '아직 알림이 없어요.',
  preview: '미리보기',
  edit: '편집',
  del: '삭제',
  delConfirm: '‘%s’ 알림을 삭제할까요?',
  everyMin: '%s분마다',
  newTitle: '새 알림',
  editTitle: '알림 편집',
  name: '이름',
  kind: '종류',
  kindInterval: '반복',
  kindDaily: '시간 지정',
  interval: '주기',
  window: '활동 시간',
  times: '시간',
  weekday: '요일',
  styleField: '스타일',
  toast: '토스트',
  size: '크기',
  resetDefault: '기본값으로',
  lockAspect: '비율 고정',
  fontSize: '글자 크기',
  bg: '배경',
  custom: '직접 고르기',
  opacity: '불투명도',
  align: '정렬',
  textAlign: '텍스트 정렬',
  screen: '화면',
  place: '위치',
  setPos: '위치 지정',
  peHint: '토스트·텍스트를 드래그/모서리로 크기조정 · ×로 저장',
  layout: '배치',
  editLayout: '위치·크기 편집',
  dimBg: '배경 어둡게',
  bgWhite: '흰색',
  bgBlack: '검정',
  emoji: '이모지',
  message: '문구',
  imageGif: '이미지 (GIF 가능)',
  pickFile: '파일 선택',
  clear: '지우기',
  none: '없음',
  sound: '소리',
  on: '켜기',
  soundFile: '소리 파일 선택',
  pick: '선택',
  defaultSoundBtn: '기본 소리로',
  defaultSound: '기본 소리',
  duration: '표시 시간',
  secSuffix: '초',
  addTime: '추가',
  save: '저장',
  cancel: '취소',
  everyDay: '매일',
  weekdays: '평일',
  weekend: '주말',
  days: Object.freeze(['일', '월', '화', '수', '목', '금', '토']),
  styles: table({ card: '카드', image: '이미지', overlay: '전체화면', toast: '토스트' }),
});

const en = table({
  appName: 'CHIMELO',
  appSub: 'Health reminder toasts',
  settings: 'Settings',
  done: 'Done',
  behavior: 'Behavior',
  autostart: 'Launch at login',
  idlePause: 'Pause when away',
  idleBase: 'Idle after',
  language: 'Language',
  theme: 'Theme',
  font: 'Font',
  addFont: '＋ Add font…',
  uiSize: 'UI size',
  size_s: 'Small',
  size_m: 'Medium',
  size_l: 'Large',
  titleField: 'Title',
  titleBig: 'Header',
  titleBar: 'In bar',
  toastAnim: 'Effect',
  anim_chimelo: 'Pop-up',
  anim_pop: 'Pop',
  anim_none: 'None',
  alwaysOnTop: 'Always on top',
  homeBg: 'Background',
  changeImg: 'Change image',
  useDefaultImg: 'Use default image',
  reset: 'Reset',
  solidColor: 'Solid color',
  titleColor: 'Title color',
  themeColor: 'Theme color',
  listFontColor: 'Text color',
  listColor: 'List color',
  bgRepeat: 'Tile',
  listOpacity: 'List opacity',
  bgDim: 'Dim background',
  exportTheme: 'Export theme',
  importTheme: 'Import theme',
  themeInvalid: 'This theme file is tampered or corrupted.',
  clickOnly: 'Not set',
  recSize: 'Rec.',
  listTop: 'above list',
  fitHint: 'Double-click the bottom edge → fit to background',
  minSuffix: ' min',
  list: 'Reminders',
  add: 'Add reminder',
  empty: 'No reminders yet.',
  preview: 'Preview',
  edit: 'Edit',
  del: 'Delete',
  delConfirm: 'Delete ‘%s’?',
  everyMin: 'every %s min',
  newTitle: 'New reminder',
  editTitle: 'Edit reminder',
  name: 'Name',
  kind: 'Type',
  kindInterval: 'Repeat',
  kindDaily: 'At set times',
  interval: 'Interval',
  window: 'Active hours',
  times: 'Times',
  weekday: 'Days',
  styleField: 'Style',
  toast: 'Toast',
  size: 'Size',
  resetDefault: 'Reset to default',
  lockAspect: 'Keep aspect ratio',
  fontSize: 'Text size',
  bg: 'Background',
  custom: 'Custom color',
  opacity: 'Opacity',
  align: 'Align',
  textAlign: 'Text alignment',
  screen: 'Screen',
  place: 'Position',
  setPos: 'Set position',
  peHint: 'Drag to move · corners to resize · × to save',
  layout: 'Layout',
  editLayout: 'Edit layout',
  dimBg: 'Dim the screen',
  bgWhite: 'White',
  bgBlack: 'Black',
  emoji: 'Emoji',
  message: 'Message',
  imageGif: 'Image (GIF OK)',
  pickFile: 'Choose file',
  clear: 'Clear',
  none: 'None',
  sound: 'Sound',
  on: 'On',
  soundFile: 'Choose sound file',
  pick: 'Choose',
  defaultSoundBtn: 'Use default sound',
  defaultSound: 'Default sound',
  duration: 'Show for',
  secSuffix: 's',
  addTime: 'Add',
  save: 'Save',
  cancel: 'Cancel',
  everyDay: 'Every day',
  weekdays: 'Weekdays',
  weekend: 'Weekend',
  days: Object.freeze(['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa']),
  styles: table({ card: 'Card', image: 'Image', overlay: 'Full screen', toast: 'Toast' }),
});

export const I18N = table({ ko, en });

let lang = 'ko';

export function getLang() {
  return lang;
}

export function setLang(code) {
  lang = code === undefined || code === null || code === '' ? 'ko' : code;
}

function has(tbl, key) {
  return typeof key === 'string' && Object.hasOwn(tbl, key) && tbl[key] !== null && tbl[key] !== undefined;
}

export function dict() {
  return typeof lang === 'string' && Object.hasOwn(I18N, lang) ? I18N[lang] : ko;
}

export function t(key) {
  const cur = dict();
  if (has(cur, key)) return cur[key];
  if (has(ko, key)) return ko[key];
  return key;
}

export function fmt(key, value) {
  const text = t(key);
  if (typeof text !== 'string') return text;
  const at = text.indexOf('%s');
  // Spliced by hand: String.replace would read "$&" and the like in value.
  return at < 0 ? text : text.slice(0, at) + String(value) + text.slice(at + 2);
}
