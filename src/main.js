// Entry module: blocks element dragging and starts the view named in the
// page address. Every window loads all three views.
import { initSettings } from './views/home/start.js';
import { initNotify } from './views/notify.js';
import { initPosEdit } from './views/posedit.js';

document.addEventListener('dragstart', (event) => event.preventDefault());

const view = new URLSearchParams(location.search).get('view') || 'settings';

if (view === 'notify') initNotify();
else if (view === 'posedit') initPosEdit();
else initSettings();
